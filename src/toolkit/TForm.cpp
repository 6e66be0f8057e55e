#include "toolkit/TForm.h"

#include "toolkit/EnterKey.h"
#include "toolkit/LongWork.h"
#include "toolkit/MouseClick.h"
#include "toolkit/QtText.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

TForm::TForm(QWidget* parent) : QWidget(parent) {
    resizeSettle_.setSingleShot(true);
    resizeSettle_.setInterval(ResizeSettleMilliseconds);
    connect(&resizeSettle_, &QTimer::timeout, this, &TForm::settleSize);
    // Enter must be seen before the focused control takes it, so the form watches every key.
    qApp->installEventFilter(this);
}

TForm::~TForm() {
    if (qApp != nullptr)
        qApp->removeEventFilter(this);
}

void TForm::SetCaption(std::string_view caption) {
    caption_ = platform::Text(caption);
    const QString text = QtText::ToQt(caption);
    setWindowTitle(text);
    setAccessibleName(text);
}

void TForm::Close() {
    close();
}

std::uintptr_t TForm::Handle() {
    return static_cast<std::uintptr_t>(winId());
}

void TForm::SetDefaultButton(QPushButton* button) {
    if (defaultButton_ != nullptr)
        defaultButton_->setDefault(false);
    defaultButton_ = button;
    if (button != nullptr)
        button->setDefault(true);
}

void TForm::SetResizeSettleTime(std::chrono::milliseconds settleTime) {
    resizeSettle_.setInterval(settleTime);
}

bool TForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    if (!EnterKey::IsPlain(*static_cast<QKeyEvent*>(event)))
        return false;
    // Only the first delivery, to the focused control of this window, counts: a popup list or
    // another window keeps its own Enter.
    auto* focused = qobject_cast<QWidget*>(watched);
    if (focused == nullptr || focused != QApplication::focusWidget() || focused->window() != this)
        return false;
    return pressEnter(*focused);
}

bool TForm::pressEnter(QWidget& focused) {
    if (qobject_cast<QPlainTextEdit*>(&focused) != nullptr)
        return false;
    if (auto* button = qobject_cast<QAbstractButton*>(&focused)) {
        button->click();
        return true;
    }
    // The default button can be pressed only while it could take the focus: shown and enabled.
    if (defaultButton_ != nullptr && defaultButton_->isVisible() && defaultButton_->isEnabled()) {
        defaultButton_->click();
        return true;
    }
    return false;
}

void TForm::closeEvent(QCloseEvent* event) {
    if (LongWork::Running()) {
        event->ignore();
        LongWork::StopThen([form = QPointer<TForm>(this)] {
            if (form)
                form->close();
        });
        return;
    }
    QWidget::closeEvent(event);
}

void TForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!shown_) {
        // The size the window first comes up with is no change.
        shown_ = true;
        reportedSize_ = size();
    }
}

void TForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (shown_)
        resizeSettle_.start();
}

void TForm::settleSize() {
    // No handler runs in the middle of long work: the size is looked at again afterwards.
    if (LongWork::Running()) {
        resizeSettle_.start();
        return;
    }
    if (size() == reportedSize_)
        return;
    reportedSize_ = size();
    emit Resize();
}

void TForm::mousePressEvent(QMouseEvent* event) {
    MouseClick::Press(*event);
}

void TForm::mouseReleaseEvent(QMouseEvent* event) {
    if (MouseClick::Release(*this, *event))
        emit Click();
}
