#include "platform/workbook/Package.h"

#include "platform/workbook/WorkbookMessages.h"

namespace workbook::package {

Failure expandsTooFar(const QString& part, std::uint64_t limit) {
    return Failure{QString(msg::PartExpandsTooFar).arg(part).arg(limit / (1024 * 1024)), true};
}

Failure unreadable(const QString& part, const QString& why) {
    const QString text = why.isEmpty() ? QString(msg::PartUnreadable).arg(part)
                                       : QString(msg::PartUnreadableBecause).arg(part, why);
    return Failure{text, false, part};
}

// The entries of a package mostly share one time, and each conversion asks the system for its
// time zone again: the last is kept.
DosTime DosTime::of(std::time_t t) {
    static thread_local std::time_t lastTime = -1;
    static thread_local DosTime last;
    if (t != lastTime) {
        std::tm tm{};
        if (t <= 0 || !localtime_r(&t, &tm) || tm.tm_year < 80)
            last = {0, (1 << 5) | 1}; // 1980-01-01
        else
            last = {std::uint16_t((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2)),
                    std::uint16_t(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday)};
        lastTime = t;
    }
    return last;
}

} // namespace workbook::package
