#pragma once

#include <QWidget>

#include "TovrelCore/Clips/ClipItem.h"
#include "TovrelUI/Kit/Font.h"
#include "TovrelUI/Loupe/LoupeLook.h"

namespace quellio {

class AppModel;
struct RGBColor;

/// Whether dark text reads better than white on the colour.
bool prefersDarkInk(const RGBColor& color);

/// A colour filling its area, with its code and, when the code parses, its components written on it.
struct ColorSwatch {
    Font codeFont;
    Font componentsFont;
    qreal lineGap = 0;
    /// Of the text on a light colour; on a dark one, or one that does not parse, it is white.
    QColor darkInk;
    qreal componentsOpacity = 1;

    /// The code as it is to be shown, and the components line when it parses.
    static QStringList lines(const QString& code);
    void paint(QPainter& painter, const QRectF& rect, qreal cornerRadius, const QString& code) const;
};

/// Draws what a file's thumbnail load delivered: its preview fitted into `bounds`, or, when there was none, the icon
/// of its type at `iconSide`.
void paintFileThumbnail(QPainter& painter, const QRectF& bounds, const QImage& image, const std::string& path,
                        qreal iconSide, qreal cornerRadius);
class ClipThumbnailView;
class LoupeTextView;

/// The loupe's left column: the clip's content as large as the loupe allows, in a rounded well. Text scrolls with
/// code colours and search matches, images and files show as large thumbnails, a colour fills the well.
class LoupePreviewColumn : public QWidget {
public:
    LoupePreviewColumn(AppModel& model, QWidget* parent = nullptr);

    /// `searchQuery` is already trimmed.
    void show(const ClipRef& clip, std::string_view searchQuery, const LoupeLook& look);

    LoupeTextView& textView() const { return *text_; }
    ClipThumbnailView& thumbnailView() const { return *thumbnail_; }
    /// What the colour well says, line by line; empty for another kind.
    QStringList colorLines() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showText(const ClipItem& clip, std::string_view searchQuery);
    void showImage(const ClipItem& clip);
    void showFile(const ClipItem& clip);
    void placeChildren();

    AppModel& model_;
    ClipRef clip_;
    LoupeLook look_;
    LoupeTextView* text_;
    ClipThumbnailView* thumbnail_;
    int thumbnailPadding_ = 0;
};

}  // namespace quellio
