#pragma once

#include <QString>

class DataForm;

namespace reports {

// Makes the reports window of that name (frmReports), not loaded yet; null for any other name.
DataForm* makeReportForm(const QString& name);

} // namespace reports
