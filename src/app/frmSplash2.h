#pragma once

#include <QTimer>
#include <QWidget>
#include <cstdint>

class QLabel;

// The splash window: shown while start-up runs; its timer shows the main window on the
// second tick and closes the splash on the third.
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

private:
    void Form_Load();
};
