#pragma once

#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdint>

class QLabel;

// The splash window: shown while start-up runs; its timer shows the main window on the
// second tick and closes the splash on the third. It stays on top of every window, so while a
// box or dialog is open (a start-up question, the error log's Save As) it stands aside: hidden
// until the last one closes, so the box can be read and answered.
class frmSplash2 : public QWidget {
    Q_OBJECT
public:
    frmSplash2();
    // The splash picture, filling the window.
    QLabel* Image1;
    std::int16_t TickCount = 0;
    QTimer Timer1;

public slots:
    void Timer1_Timer();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();

    // The boxes and dialogs open now; the splash shows again when the last one closes.
    QList<QPointer<QWidget>> boxes_;
    bool standingAside_ = false;
};
