// SPDX-License-Identifier: MIT
// GoldButton's persistence: the host's read settings and write settings calls.
#include "controls/goldbutton/goldbutton.h"

#include "controls/goldbutton/goldbuttondefaults.h"
#include "controls/goldbutton/propertybag.h"

#include <QPixmap>

#include <limits>

namespace kolvenar {

namespace {

// Bag values come from outside: anything that is not a 32-bit number reads as the default.
qint32 ReadInt(const PropertyBag& bag, const QString& key, qint32 defaultValue)
{
    const QVariant value = bag.read(key, defaultValue);
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    // The range runs from the lowest signed to the highest unsigned 32-bit value. 4294967295 is
    // accepted and becomes -1, while 4294967296 reads as the default.
    if (!ok || number < std::numeric_limits<qint32>::min() ||
        number > static_cast<qlonglong>(std::numeric_limits<quint32>::max())) {
        return defaultValue;
    }
    // Colours may be saved unsigned (0x80000012) or signed (-2147483630).
    return static_cast<qint32>(static_cast<quint32>(number));
}

bool ReadBool(const PropertyBag& bag, const QString& key, bool defaultValue)
{
    const QVariant value = bag.read(key, defaultValue);
    // canConvert looks at the type, not the content, so a string is accepted and toBool decides:
    // "false", "0" and an empty string give false, other text gives true.
    return value.canConvert<bool>() ? value.toBool() : defaultValue;
}

QString ReadText(const PropertyBag& bag, const QString& key, const QString& defaultValue)
{
    const QVariant value = bag.read(key, defaultValue);
    return value.canConvert<QString>() ? value.toString() : defaultValue;
}

QFont ReadFont(const PropertyBag& bag, const QString& key, const QFont& defaultValue)
{
    const QVariant value = bag.read(key, defaultValue);
    // Only a real QFont counts. A font description saved as text is not converted and reads as the
    // default.
    return value.typeId() == QMetaType::QFont ? value.value<QFont>() : defaultValue;
}

QImage ReadPicture(const PropertyBag& bag, const QString& key)
{
    const QVariant value = bag.read(key, QImage());
    if (value.typeId() == QMetaType::QImage) {
        return value.value<QImage>();
    }
    // A pixmap is accepted as well and converted, since the holders take a QImage. Any other type
    // gives a null image, the same as a missing key.
    if (value.typeId() == QMetaType::QPixmap) {
        return value.value<QPixmap>().toImage();
    }
    return QImage();
}

} // namespace

// Fills the fields directly and draws once at the end, so no half-loaded state is painted. The
// order matters where a later read uses an earlier field.
void GoldButton::ReadSettings(const PropertyBag& bag)
{
    m_caption = ReadText(bag, QStringLiteral("Caption"), InstanceName());
    m_enabled = ReadBool(bag, QStringLiteral("Enabled"), true);
    m_alignment = ReadInt(bag, QStringLiteral("Alignment"), 0);
    m_hoverColor = ReadInt(bag, QStringLiteral("HoverColor"), kPureBlue);
    m_foreColor = ReadInt(bag, QStringLiteral("ForeColor"), SystemColor(kColorBtnText));
    // The default is the hover colour just read, so HoverColor has to be read first. A bag holding
    // only HoverColor gives both looks that colour.
    m_downColor = ReadInt(bag, QStringLiteral("DownColor"), m_hoverColor);
    m_skinDisabledText = ReadInt(bag, QStringLiteral("SkinDisabledText"), 0);
    m_skinHighlight = ReadInt(bag, QStringLiteral("SkinHighlight"), 0);
    m_pictureBackColor =
        ReadInt(bag, QStringLiteral("PictureBackColor"), SystemColor(kColorBtnFace));
    m_onUp = ReadInt(bag, QStringLiteral("OnUp"), 4);
    m_onDown = ReadInt(bag, QStringLiteral("OnDown"), 10);
    m_onHover = ReadInt(bag, QStringLiteral("OnHover"), 4);
    m_style = ReadInt(bag, QStringLiteral("Style"), bsNormal);
    m_maskColor = ReadInt(bag, QStringLiteral("MaskColor"), SystemColor(kColorBtnFace));
    m_useMaskColor = ReadBool(bag, QStringLiteral("UseMaskColor"), false);

    m_skinPicture.take(ReadPicture(bag, QStringLiteral("SkinPicture")), FaceColor());
    // Masking uses m_maskColor, m_useMaskColor and m_pictureBackColor, so the state pictures can
    // only be read after those three.
    const auto readState = [&](PictureHolder& holder, const QString& key) {
        holder.take(ReadPicture(bag, key), FaceColor());
        if (holder.loaded()) {
            ApplyMaskColor(holder);
        }
    };
    readState(m_picture, QStringLiteral("Picture"));
    readState(m_pictureHover, QStringLiteral("PictureHover"));
    readState(m_pictureDown, QStringLiteral("PictureDown"));
    readState(m_pictureDisabled, QStringLiteral("PictureDisabled"));

    // The font has to reach the surface before Redraw, which measures the caption to place the
    // picture.
    m_font = ReadFont(bag, QStringLiteral("Font"), ContainerFont());
    AssignFontToSurface();
    // Qt's own flag decides whether input arrives, while drawing goes by m_enabled, so both are
    // set from the same value.
    QWidget::setEnabled(m_enabled);
    CaptionShown();
    Redraw();
}

// Passes each value with its default, so a bag can leave out what equals it, as MemoryPropertyBag
// does by removing the key. A default changed here also changes what such a bag keeps.
void GoldButton::WriteSettings(PropertyBag& bag) const
{
    // Value and default are wrapped as the same type, so the bag compares two 32-bit integers.
    const auto number = [](qint32 value) { return QVariant::fromValue<qint32>(value); };
    // Saves picture() rather than pixels(), the data that DrawButton paints; ReadSettings applies
    // the mask again after loading.
    const auto picture = [](const PictureHolder& holder) { return QVariant(holder.picture()); };
    bag.write(QStringLiteral("Caption"), m_caption, InstanceName());
    bag.write(QStringLiteral("Enabled"), m_enabled, true);
    bag.write(QStringLiteral("Alignment"), number(m_alignment), number(0));
    bag.write(QStringLiteral("HoverColor"), number(m_hoverColor), number(kPureBlue));
    bag.write(QStringLiteral("ForeColor"), number(m_foreColor),
              number(Translate(SystemColor(kColorBtnText))));
    // Compared with the current hover colour, not a fixed one. If both are equal,
    // MemoryPropertyBag keeps no DownColor, and reading falls back to HoverColor again.
    bag.write(QStringLiteral("DownColor"), number(m_downColor), number(m_hoverColor));
    bag.write(QStringLiteral("SkinDisabledText"), number(m_skinDisabledText), number(0));
    bag.write(QStringLiteral("SkinHighlight"), number(m_skinHighlight), number(0));
    bag.write(QStringLiteral("PictureBackColor"), number(m_pictureBackColor),
              number(SystemColor(kColorBtnFace)));
    bag.write(QStringLiteral("Font"), m_font, ContainerFont());
    bag.write(QStringLiteral("OnUp"), number(m_onUp), number(4));
    bag.write(QStringLiteral("OnDown"), number(m_onDown), number(10));
    bag.write(QStringLiteral("OnHover"), number(m_onHover), number(4));
    bag.write(QStringLiteral("Style"), number(m_style), number(bsNormal));
    bag.write(QStringLiteral("SkinPicture"), picture(m_skinPicture), QImage());
    bag.write(QStringLiteral("Picture"), picture(m_picture), QImage());
    bag.write(QStringLiteral("PictureDisabled"), picture(m_pictureDisabled), QImage());
    bag.write(QStringLiteral("PictureHover"), picture(m_pictureHover), QImage());
    bag.write(QStringLiteral("PictureDown"), picture(m_pictureDown), QImage());
    bag.write(QStringLiteral("MaskColor"), number(m_maskColor), number(SystemColor(kColorBtnFace)));
    bag.write(QStringLiteral("UseMaskColor"), m_useMaskColor, false);
}

} // namespace kolvenar
