#pragma once

#include <QString>
#include <QVariant>

namespace report {

// A field as a report prints it. NULL prints nothing. With a number format ("0", "0.000": that
// many decimals) a number, or a text that reads as one, is rounded half away from zero; any
// other text ("NA") prints unchanged. Without a format the value prints as it stands.
QString formatValue(const QVariant& value, const QString& format);

} // namespace report
