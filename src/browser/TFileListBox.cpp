#include "browser/TFileListBox.h"

#include <QMouseEvent>

TFileListBox::TFileListBox(QWidget* parent) : QListWidget(parent) {
    connect(this, &QListWidget::currentRowChanged, this, [this] { emit Change(); });
}

void TFileListBox::Update() {}

void TFileListBox::mouseReleaseEvent(QMouseEvent* event) {
    QListWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        emit Click();
}
