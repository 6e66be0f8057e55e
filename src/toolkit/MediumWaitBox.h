#pragma once

#include "toolkit/FrameCentring.h"

#include <QDialog>

#include <string_view>

class QLabel;
class TBitBtn;

// The box shown while a call waits on a medium that has not answered for a moment: caption the
// executable's file name, a line saying that the program waits, the path waited for and a
// Cancel button. Modal for the whole application, like the copy's box. Cancel (clicked, or
// Enter or Space on it), Esc and the window manager's close only note that the user gives the
// wait up; the waiter closes the box at once.
class MediumWaitBox : public QDialog {
    Q_OBJECT
public:
    MediumWaitBox(QWidget* parent, std::string_view path);

    // The path as shown, for tests.
    QString PathText() const;
    TBitBtn* CancelButton() const { return cancel_; }

signals:
    // The user gave the wait up (once).
    void CancelAsked();

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QLabel* path_;
    TBitBtn* cancel_;
    bool cancelled_ = false;
    FrameCentring centring_;

    void cancel();
};
