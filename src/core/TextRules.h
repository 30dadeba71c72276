#pragma once

#include <QString>

namespace textrules {

// The number of characters as a user sees them: an emoji, or a letter with its accent, is one.
int visibleLength(const QString& text);

// The text cut to at most maxLength characters as a user sees them, never inside one;
// maxLength 0 means no limit.
QString cutToLength(const QString& text, int maxLength);

} // namespace textrules
