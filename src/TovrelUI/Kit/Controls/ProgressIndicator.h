#pragma once

#include <QVariantAnimation>
#include <QWidget>

namespace quellio {

/// A small ring that turns for as long as it is visible.
class ProgressIndicator : public QWidget {
public:
    explicit ProgressIndicator(int side = 16, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QVariantAnimation degrees_;
};

}  // namespace quellio
