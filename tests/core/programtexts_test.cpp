/*
 * Checks that each program text reader gives its built-in fallback while its key is unset, the
 * stored value once the key is set, and an empty string once the key is set empty; the temporary
 * program folder must start without these keys for the first loop to pass.
 */
#include "TestProgramFolder.h"
#include "core/ProgramTexts.h"
#include "platform/system/Settings.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct Text {
    const char* key;
    std::function<QString()> read;
    const char* fallback;
};

// Each row pairs a settings key with the reader that uses it and the text that reader must return
// while the key is unset.
const Text texts[] = {
    {"HomePage", programtexts::homePage, "https://heatsmith.example.org"},
    {"ContactEmail", programtexts::contactEmail, "support@heatsmith.example.org"},
    {"OwnershipNotice", programtexts::ownershipNotice, "Heatsmith. All rights reserved."},
    {"SupportContact", programtexts::supportContact, "support@heatsmith.example.org"},
};

TEST(ProgramTexts, MissingKeysTakeTheDefaultsSetOnesTheirValueEvenEmpty) {
    TestProgramFolder folder;
    for (const Text& t : texts)
        EXPECT_EQ(t.read(), QString(t.fallback)) << t.key;
    for (const Text& t : texts)
        settings::setValue(QString(t.key), QString("club-") + QString(t.key));
    for (const Text& t : texts)
        EXPECT_EQ(t.read(), QString("club-") + QString(t.key)) << t.key;
    // An empty string is stored here, not removed, so each reader must return it rather than its
    // fallback.
    for (const Text& t : texts)
        settings::setValue(QString(t.key), QString());
    for (const Text& t : texts)
        EXPECT_EQ(t.read(), QString()) << t.key;
}

} // namespace
