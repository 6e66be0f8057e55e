#pragma once

#include "platform/Text.h"

#include <QSize>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <string_view>

class QPushButton;

// The toolkit's form: a top-level window with the keys, click, resize and close behaviour the
// program relies on.
//
// While the window's thread waits for long work (LongWork), the form starts nothing: a size
// change is reported once the work is over, and closing the form stops the work first, as
// Cancel does, and closes it once the work is over.
//
// Keys (neither Shift, Ctrl nor Alt held): Enter in a memo is the memo's own; Enter on a
// focused button presses it; elsewhere Enter presses the default button while it is shown and
// goes no further, or goes to the focused control when it is not. Esc presses nothing. Tab and
// Shift+Tab follow the tab order, also into controls another one covers.
class TForm : public QWidget {
    Q_OBJECT
public:
    // Size changes that come closer together than this are one change (a border drag that the
    // window manager delivers in many steps). The program's own settle time.
    static constexpr int ResizeSettleMilliseconds = 250;

    explicit TForm(QWidget* parent = nullptr);
    ~TForm() override;

    void SetCaption(std::string_view caption);
    const platform::Text& Caption() const { return caption_; }

    // Closes the window; for the main window the application then ends with exit code 0.
    void Close();

    // The native window handle, as the owner of what the program starts.
    std::uintptr_t Handle();

    // The button Enter presses when no button has the focus; nullptr for none.
    void SetDefaultButton(QPushButton* button);
    QPushButton* DefaultButton() const { return defaultButton_; }

    // How long the size must stay still before a change counts: ResizeSettleMilliseconds unless
    // set (tests shorten it so as not to wait it out).
    void SetResizeSettleTime(std::chrono::milliseconds settleTime);

signals:
    // A click on the window's own surface.
    void Click();
    // The window's size changed once it had been shown (many steps close together are one).
    void Resize();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressEnter(QWidget& focused);
    void settleSize();

    platform::Text caption_;
    QPushButton* defaultButton_ = nullptr;
    bool shown_ = false;
    QSize reportedSize_;
    QTimer resizeSettle_;
};
