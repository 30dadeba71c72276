#pragma once

class QAbstractItemView;

namespace listkeys {

// Down in a list where no row is chosen chooses the first row. A Qt list that takes the focus
// with nothing chosen makes its first row current without choosing it, and Down then went on to
// the second, as it did in a drop-down opened with nothing chosen.
void downChoosesTheFirstRow(QAbstractItemView& list);

} // namespace listkeys
