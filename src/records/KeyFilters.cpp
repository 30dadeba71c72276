/*
 * Lets record forms drop chosen typed characters before a widget sees them: filterTypedChars hangs
 * on the widget a TypedCharFilter parented to it, so the filter is deleted with it, and
 * refuseNameSeparators supplies the refuse test.
 */
#include "records/KeyFilters.h"

#include "core/FormHelpers.h"
#include "core/mdlProgCode.h"

#include <QKeyEvent>
#include <QWidget>

namespace records {

namespace {

class TypedCharFilter : public QObject {
public:
    TypedCharFilter(QObject* parent, std::function<bool(QChar)> refuse)
        : QObject(parent), refuse_(std::move(refuse)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const QString typed = static_cast<QKeyEvent*>(event)->text();
            // Presses that type several characters at once, or none (arrows, Tab), reach the
            // widget untouched; returning true swallows the press.
            if (typed.size() == 1 && refuse_(typed.front()))
                return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool(QChar)> refuse_;
};

} // namespace

void filterTypedChars(QWidget* box, std::function<bool(QChar)> refuse) {
    box->installEventFilter(new TypedCharFilter(box, std::move(refuse)));
}

void refuseNameSeparators(QWidget* box, const QString& message) {
    filterTypedChars(box, [message](QChar c) {
        if (c != QLatin1Char(',') && c != QLatin1Char('\'') && c != QLatin1Char('"') && c != QLatin1Char('`'))
            return false;
        formhelpers::tellError(message);
        return true;
    });
}

} // namespace records
