#pragma once

#include "platform/Text.h"
#include "toolkit/TBitBtnKind.h"

#include <QPixmap>
#include <QPushButton>

#include <string_view>

// A bitmap button: a push button with an optional glyph left of its caption. Its kind gives it
// the standard glyph, a modal result and, for bkOK, the caption "OK" and the default-button
// role.
class TBitBtn : public QPushButton {
    Q_OBJECT
public:
    explicit TBitBtn(QWidget* parent = nullptr);

    void SetCaption(std::string_view caption);
    const platform::Text& Caption() const { return caption_; }

    // Applies a kind as the layout does: after the caption has been set.
    void SetKind(TBitBtnKind kind);
    TBitBtnKind Kind() const { return kind_; }
    int ModalResult() const { return modalResult_; }

    void SetVisible(bool visible);
    bool Visible() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    platform::Text caption_;
    TBitBtnKind kind_ = bkCustom;
    int modalResult_ = 0;
    QPixmap glyph_;
    QPixmap disabledGlyph_;
};
