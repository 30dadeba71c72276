#pragma once

#include <QString>

// The maker's texts that the time sheets and the reports print: settings of Heatsmith.ini in the
// config folder, read here only, so every printout shows the same values. A key set to an empty
// value prints nothing; a missing key takes the default. Exported for every subsystem.
namespace programtexts {

// The program's home-page address.
QString homePage();
// The maker's contact e-mail address.
QString contactEmail();
// The one-line ownership notice.
QString ownershipNotice();
// Whom to contact when the printer cannot take a report.
QString supportContact();

} // namespace programtexts
