#pragma once

#include <QString>

class DataForm;

// The windows of the tournaments and teams subsystem, for the form opener.
namespace events {

// Makes the window of that name, not loaded yet: the tournament form for "frmTourny";
// null for any other name.
DataForm* makeEventForm(const QString& name);

} // namespace events
