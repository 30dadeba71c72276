#pragma once

#include <QString>

class DataForm;

// The windows of the divisions subsystem, for the form opener.
namespace divisions {

// Makes the Divisions Setup window for "frmDivisions", not loaded yet; null for any other name.
DataForm* makeDivisionForm(const QString& name);

} // namespace divisions
