#pragma once

#include <QTimer>
#include <QWidget>
#include <cstdint>

// The splash window: shown while start-up runs; its timer shows the main window on the
// second tick and closes the splash on the third.
class frmSplash2 : public QWidget {
    Q_OBJECT
public:
    frmSplash2();
    std::int16_t TickCount = 0;
    QTimer Timer1;

public slots:
    void Timer1_Timer();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Form_Load();
};
