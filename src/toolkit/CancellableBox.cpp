/*
 * Builds the waiting box and funnels each way of giving up into reject(), which emits one signal
 * and leaves the box on screen. Subclasses fill the layout above the button; move and show events
 * are passed on to the centring helper after QDialog has handled them.
 */
#include "toolkit/CancellableBox.h"

#include "toolkit/ApplicationTitle.h"
#include "toolkit/EnterKey.h"
#include "toolkit/QtText.h"
#include "toolkit/TBitBtn.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

CancellableBox::CancellableBox(QWidget* parent)
    : QDialog(parent), content_(new QVBoxLayout), cancel_(new TBitBtn(this)), centring_(*this) {
    QFont face = font();
    face.setFamilies({QStringLiteral("IPAGothic")});
    setFont(face);
    setWindowTitle(QtText::ToQt(ApplicationTitle::NoticeCaption()));
    setWindowModality(Qt::ApplicationModal);
    // Only closing by hand matters here; whoever shows the box removes it.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    cancel_->SetCaption("Cancel");
    cancel_->SetKind(bkAbort);
    cancel_->setMinimumWidth(89);
    connect(cancel_, &QPushButton::clicked, this, &CancellableBox::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel_);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    // content_ was made without a parent; adding it here hands it to the box's layout, which then
    // owns it.
    layout->addLayout(content_);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// QDialog::reject() is deliberately not called, since it would hide the box. cancelled_ is never
// cleared, so one box reports a single cancel in its lifetime.
void CancellableBox::reject() {
    if (cancelled_)
        return;
    // Set before the signal, so a slot that leads back here returns at once.
    cancelled_ = true;
    cancel_->setEnabled(false);
    emit CancelAsked();
}

void CancellableBox::closeEvent(QCloseEvent* event) {
    reject();
    // An accepted close would hide the window. Calling close() from code therefore counts as a
    // cancel too and leaves the box standing.
    event->ignore();
}

void CancellableBox::keyPressEvent(QKeyEvent* event) {
    // Enter presses the focused button, as everywhere else in the program.
    if (EnterKey::IsPlain(*event)) {
        if (auto* button = qobject_cast<QAbstractButton*>(focusWidget());
            button != nullptr && button->isEnabled()) {
            button->click();
            event->accept();
            return;
        }
    }
    // Esc reaches reject() through QDialog's own handling.
    QDialog::keyPressEvent(event);
}

void CancellableBox::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    centring_.Moved();
}

void CancellableBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    centring_.Shown();
}
