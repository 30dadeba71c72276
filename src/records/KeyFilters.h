#pragma once

#include <QString>
#include <functional>

class QWidget;

// What the record forms share to filter typed keys.
namespace records {

// Filters the characters typed into box: refuse(c) true drops the key press (the function
// tells the user itself). Keys that type no character are never filtered.
void filterTypedChars(QWidget* box, std::function<bool(QChar)> refuse);

// Refuses the characters a typed name may not hold (, ' " `), telling the user message: they
// would break the pick-list answers and the list items built from names.
void refuseNameSeparators(QWidget* box, const QString& message);

} // namespace records
