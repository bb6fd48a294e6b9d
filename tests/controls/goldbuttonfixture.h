// SPDX-License-Identifier: MIT
// A GoldButton in a shown window on the offscreen platform, with a palette
// whose three-dimensional colours are all different and an unsmoothed font,
// so that every look and every caption colour can be told apart by pixels.
#pragma once

#include "controls/goldbutton/goldbutton.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace kolvenar::testing {

inline const QColor kFace(200, 190, 180);
inline const QColor kButtonText(10, 10, 10);
inline const QColor kHighlight(250, 250, 240); // button highlight: Light
inline const QColor k3dLight(220, 220, 210);   // Midlight
inline const QColor kShadow(120, 110, 100);    // button shadow: Dark
inline const QColor kDkShadow(40, 30, 20);     // Shadow

inline QPalette TestPalette()
{
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Button, kFace);
    palette.setColor(QPalette::ButtonText, kButtonText);
    palette.setColor(QPalette::Light, kHighlight);
    palette.setColor(QPalette::Midlight, k3dLight);
    palette.setColor(QPalette::Dark, kShadow);
    palette.setColor(QPalette::Shadow, kDkShadow);
    return palette;
}

inline QFont CrispFont()
{
    QFont font = QApplication::font();
    font.setPixelSize(11);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

inline ColorValue Direct(const QColor& color)
{
    return DirectColor(color.red(), color.green(), color.blue());
}

inline QImage SolidImage(int width, int height, const QColor& color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

/// A property's value, the named 32-bit ones (`Style`, `Alignment`, the edge
/// types) as their number, so that rows can give every value as a plain QVariant.
inline QVariant PropertyOf(const QObject& object, const char* name)
{
    const QVariant value = object.property(name);
    if (value.metaType().flags() & QMetaType::IsEnumeration) {
        return QVariant(value.toInt());
    }
    return value;
}

/// The distinct colours of `image` inside `area`.
inline std::set<QRgb> ColoursIn(const QImage& image, const QRect& area)
{
    std::set<QRgb> colours;
    const QRect clipped = area & image.rect();
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            colours.insert(image.pixel(x, y) | 0xFF000000u);
        }
    }
    return colours;
}

/// The bounding box of the pixels of exactly `color`.
inline QRect BoundsOf(const QImage& image, const QColor& color)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if ((image.pixel(x, y) | 0xFF000000u) == color.rgb()) {
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

/// A shown window holding one button of 81 x 17 pixels at 20, 20.
class ButtonHost {
public:
    explicit ButtonHost(bool show = true) : m_window(std::make_unique<QWidget>())
    {
        m_window->setPalette(TestPalette());
        m_window->resize(200, 80);
        m_button = new GoldButton(m_window.get());
        m_button->setObjectName(QStringLiteral("Command1"));
        m_button->Initialise();
        m_button->SetFont(CrispFont());
        m_button->setGeometry(20, 20, 81, 17);
        if (show) {
            m_window->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        }
    }

    GoldButton& button() { return *m_button; }
    QWidget& window() { return *m_window; }

private:
    std::unique_ptr<QWidget> m_window;
    GoldButton* m_button = nullptr;
};

} // namespace kolvenar::testing
