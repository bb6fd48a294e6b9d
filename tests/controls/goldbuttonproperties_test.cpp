// SPDX-License-Identifier: MIT
// GoldButton's public face: its properties, their notifications and repaint
// rules, and the host calls Initialise, ReadSettings and WriteSettings.
#include "goldbuttonfixture.h"

#include "controls/goldbutton/goldbuttondescriptions.h"
#include "controls/goldbutton/mainwindowbuttons.h"
#include "controls/goldbutton/memorypropertybag.h"

#include <QMetaProperty>
#include <QSignalSpy>

#include <string>

namespace kolvenar {
namespace {

using namespace kolvenar::testing;

// Colours are 32-bit numbers with red in the lowest byte and blue in the third, so 0x00FF0000 is
// pure blue and 0x000000FF is pure red.
constexpr ColorValue kBlue = 0x00FF0000;
// The set top bit marks a system colour and the low byte holds its index. As an unsigned number
// -2147483633 is 0x8000000F, index 15; the next three constants have the indexes 16, 18 and 20.
constexpr ColorValue kSysBtnFace = -2147483633;
constexpr ColorValue kSysBtnShadow = -2147483632;
constexpr ColorValue kSysBtnText = -2147483630;
constexpr ColorValue kSysBtnHighlight = -2147483628;

// Position matters as much as spelling: entry i is compared with the property at propertyOffset()
// + i and with description i. A new property has to be inserted at the place where the class
// declares it.
const char* const kDeclaredOrder[] = {
    "Caption",     "Enabled",          "Alignment",        "HoverColor", "ForeColor",
    "DownColor",   "SkinDisabledText", "SkinHighlight",    "Font",       "OnDown",
    "OnUp",        "OnHover",          "SkinPicture",      "Picture",    "PictureHover",
    "PictureDown", "PictureDisabled",  "PictureBackColor", "MaskColor",  "Style",
    "UseMaskColor"};

/// Counts every property-changed notification of a button.
class NotificationCounter {
public:
    // Counting starts at construction, so a test creates the counter after its own setup and just
    // before the call it examines.
    explicit NotificationCounter(GoldButton& button)
    {
        const QMetaObject& meta = GoldButton::staticMetaObject;
        // Starting at propertyOffset() leaves out the properties inherited from QWidget and
        // QObject, whose changes would otherwise mix with GoldButton's own.
        for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
            const QMetaProperty property = meta.property(i);
            // QSignalSpy is a QObject and can be neither copied nor moved, so the vector holds it
            // through a pointer. A property without a notify signal would give an invalid spy that
            // stays at zero.
            m_spies.emplace_back(std::make_unique<QSignalSpy>(&button, property.notifySignal()));
            m_names.emplace_back(property.name());
        }
    }

    /// "Name:count" for every property that notified.
    std::string text() const
    {
        // The names come out in declaration order, not in the order of firing. One Caption and two
        // Font notifications give "Caption:1 Font:2", and complete silence gives an empty string,
        // which is how tests check for no notification.
        std::string joined;
        for (size_t i = 0; i < m_spies.size(); ++i) {
            if (m_spies[i]->count() > 0) {
                joined += (joined.empty() ? "" : " ") + m_names[i] + ":" +
                          std::to_string(m_spies[i]->count());
            }
        }
        return joined;
    }

private:
    // The two vectors run in parallel: m_spies[i] watches the property named m_names[i], so they
    // must be filled together.
    std::vector<std::unique_ptr<QSignalSpy>> m_spies;
    std::vector<std::string> m_names;
};

struct PropertyValue {
    const char* name;
    QVariant value;
};

// A mismatch does not end the loop, so a single run reports each property that differs, with its
// name in the trace.
void ExpectProperties(const GoldButton& button, std::initializer_list<PropertyValue> expected)
{
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(PropertyOf(button, e.name), e.value);
    }
}

QImage PictureWithMaskPixels()
{
    // The two pixels set below have the face colour, which is what the system MaskColor of the
    // round-trip test translates to. Masking therefore changes this picture, and a masked copy can
    // be told from the assigned one.
    QImage image = SolidImage(6, 5, QColor(10, 200, 30));
    image.setPixel(1, 1, kFace.rgb());
    image.setPixel(4, 3, kFace.rgb());
    return image;
}

TEST(GoldButtonProperties, DeclaredInOrderWithNotificationsAndDescriptions)
{
    const QMetaObject& meta = GoldButton::staticMetaObject;
    const auto descriptions = GoldButtonPropertyDescriptions();
    // Both counts are asserted first because the loop indexes kDeclaredOrder and the descriptions
    // up to 20; a shorter list would be read past its end.
    ASSERT_EQ(meta.propertyCount() - meta.propertyOffset(), 21);
    ASSERT_EQ(descriptions.size(), 21u);
    for (int i = 0; i < 21; ++i) {
        const QMetaProperty property = meta.property(meta.propertyOffset() + i);
        SCOPED_TRACE(property.name());
        EXPECT_STREQ(property.name(), kDeclaredOrder[i]);
        EXPECT_TRUE(property.isWritable());
        EXPECT_TRUE(property.hasNotifySignal());
        EXPECT_STREQ(descriptions[i].name, kDeclaredOrder[i]);
        // The lookup by name has to return the same text as the entry at this position in the
        // table.
        EXPECT_EQ(GoldButton::PropertyDescription(QString::fromLatin1(property.name())),
                  QString::fromLatin1(descriptions[i].description));
    }
    EXPECT_EQ(GoldButton::PropertyDescription(QStringLiteral("Caption")),
              QStringLiteral("Returns/sets the text displayed in an object's title bar or below an "
                             "object's icon."));
    EXPECT_EQ(GoldButton::PropertyDescription(QStringLiteral("MaskColor")),
              QStringLiteral("Returns/sets a color in a buttons's picture to be a 'mask'. This "
                             "color is used to be replaced by PictureBackColor."));
    EXPECT_TRUE(GoldButton::PropertyDescription(QStringLiteral("Nonexistent")).isEmpty());
}

TEST(GoldButtonProperties, InitialiseSetsTheNewInstanceValuesSilently)
{
    QWidget container;
    QFont containerFont(QStringLiteral("DejaVu Serif"));
    containerFont.setPointSize(13);
    container.setFont(containerFont);
    auto* button = new GoldButton(&container);
    // The object name has to be set before Initialise, which takes the first Caption from it.
    button->setObjectName(QStringLiteral("Command7"));
    // Created before Initialise, so that a notification sent during initialisation would be
    // counted.
    NotificationCounter notifications(*button);
    button->Initialise();

    ExpectProperties(*button, {
                                  {"Caption", QStringLiteral("Command7")},
                                  {"Enabled", true},
                                  {"Alignment", 2},
                                  {"HoverColor", kBlue},
                                  {"ForeColor", kSysBtnText},
                                  {"DownColor", kBlue},
                                  {"SkinDisabledText", kSysBtnShadow},
                                  {"SkinHighlight", kSysBtnHighlight},
                                  {"Font", container.font()},
                                  {"OnDown", 10},
                                  {"OnUp", 4},
                                  {"OnHover", 5},
                                  {"SkinPicture", QImage()},
                                  {"Picture", QImage()},
                                  {"PictureHover", QImage()},
                                  {"PictureDown", QImage()},
                                  {"PictureDisabled", QImage()},
                                  {"PictureBackColor", kSysBtnFace},
                                  {"MaskColor", kSysBtnFace},
                                  {"Style", 0},
                                  {"UseMaskColor", false},
                              });
    EXPECT_EQ(notifications.text(), "");
    // At 96 dpi a pixel is 15 twips: 1075 / 15 is 71.67, rounded to 72, and 375 / 15 is exactly
    // 25.
    EXPECT_EQ(button->size(), QSize(72, 25)); // 1075 x 375 twips
    EXPECT_EQ(button->Surface().size(), QSize(72, 25));
    // The surface keeps its own font until Font is set or read.
    EXPECT_EQ(button->SurfaceFont().family(), QStringLiteral("Tahoma"));
    EXPECT_DOUBLE_EQ(button->SurfaceFont().pointSizeF(), 8.25);
    EXPECT_EQ(button->PressedFlag(), 0);
    EXPECT_EQ(button->HoverFlag(), 0);

    // Font already reports the container's family and size, so this assignment brings no new
    // value. It still has to reach the surface, which has used Tahoma until now.
    button->SetFont(containerFont);
    EXPECT_EQ(button->SurfaceFont(), containerFont);
}

TEST(GoldButtonProperties, SettersNotifyOnceAndRepaintAsTabled)
{
    // Enabled true, OnUp 4, Style 0 and UseMaskColor false repeat what Initialise sets. Their rows
    // show that a setter notifies, and here also repaints, even when the value does not change.
    const struct {
        const char* name;
        QVariant value;
        bool repaints;
    } cases[] = {
        {"Caption", QStringLiteral("Go"), true},
        {"Enabled", true, true},
        {"Alignment", 0, true},
        {"HoverColor", 0x00123456, false},
        {"ForeColor", 0x00123456, true},
        {"DownColor", 0x00123456, false},
        {"SkinDisabledText", 0x00123456, true},
        {"SkinHighlight", 0x00123456, true},
        {"Font", CrispFont(), true},
        {"OnDown", 2, false},
        {"OnUp", 4, true},
        {"OnHover", 9, false},
        {"SkinPicture", SolidImage(82, 115, Qt::red), true},
        {"Picture", SolidImage(4, 4, Qt::red), true},
        {"PictureHover", SolidImage(4, 4, Qt::red), true},
        {"PictureDown", SolidImage(4, 4, Qt::red), true},
        {"PictureDisabled", SolidImage(4, 4, Qt::red), true},
        {"PictureBackColor", 0x00123456, true},
        {"MaskColor", 0x00123456, true},
        {"Style", 0, true},
        {"UseMaskColor", false, true},
    };
    // Each case gets a fresh host, because a repaint or a changed colour left by one setter would
    // spoil the starting look of the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ButtonHost host;
        GoldButton& button = host.button();
        // The pointer first rests outside the button, so that the second move really enters it and
        // brings up the hover look.
        QTest::mouseMove(&host.window(), QPoint(5, 5));
        QTest::mouseMove(&button, QPoint(40, 8));
        // The corner pixel tells the two looks apart, so the hover look must be there first;
        // without it a setter that repaints would look the same as one that does not.
        ASSERT_EQ(button.Surface().pixel(0, 0), k3dLight.rgb()) << "hover look";
        NotificationCounter notifications(button);
        ASSERT_TRUE(button.setProperty(c.name, c.value));
        // Comparing the whole text also proves that no other property notified: setting
        // HoverColor, for example, must give "HoverColor:1" with nothing about DownColor.
        EXPECT_EQ(notifications.text(), std::string(c.name) + ":1");
        EXPECT_EQ(PropertyOf(button, c.name), c.value);
        // A repaint shows the normal look; otherwise the hover look stays.
        const QRgb corner = button.Surface().pixel(0, 0);
        // Setting OnHover to 9 leaves the corner at k3dLight, since the new edge waits for a later
        // paint, while setting OnUp to 4 brings it back to kFace.
        EXPECT_EQ(corner, c.repaints ? kFace.rgb() : k3dLight.rgb());
    }
}

TEST(GoldButtonProperties, EnabledPropertyAndWidgetStateFollowEachOther)
{
    ButtonHost host;
    GoldButton& button = host.button();
    // The counts below are running totals. Each of the three routes, the setter, QWidget's call
    // and the property system, must add exactly one, so a change passed back and forth between
    // property and widget would show as an extra count.
    QSignalSpy changes(&button, &GoldButton::EnabledChanged);

    button.SetEnabled(false);
    EXPECT_FALSE(button.isEnabled());
    EXPECT_FALSE(button.Enabled());
    EXPECT_EQ(changes.count(), 1);

    button.setEnabled(true); // QWidget's own call, as a container may make it
    EXPECT_TRUE(button.Enabled());
    EXPECT_EQ(changes.count(), 2);

    button.setProperty("Enabled", false);
    EXPECT_FALSE(button.isEnabled());
    EXPECT_EQ(changes.count(), 3);
    // Disabled look: the caption in the highlight and shadow colours.
    button.SetCaption(QStringLiteral("Go"));
    const auto colours = ColoursIn(button.Surface(), QRect(3, 3, 75, 11));
    EXPECT_TRUE(colours.count(kHighlight.rgb()));
    EXPECT_TRUE(colours.count(kShadow.rgb()));

    // A disabled container leaves the button's own Enabled alone.
    button.SetEnabled(true);
    // Qt disables children together with their parent, so isEnabled() turns false for the button
    // here. Enabled must go on reporting the button's own setting, otherwise saving under a
    // disabled container would store the wrong value.
    host.window().setEnabled(false);
    EXPECT_TRUE(button.Enabled());
    host.window().setEnabled(true);
    EXPECT_TRUE(button.isEnabled());
}

// Persistence.

TEST(GoldButtonPersistence, NewInstanceWritesTheKeysWhoseReadDefaultsDiffer)
{
    ButtonHost host(false);
    GoldButton& button = host.button();
    // With this font the Font property equals its default, which keeps the Font key out of the
    // list expected below.
    button.SetFont(host.window().font()); // back to the container's font
    MemoryPropertyBag bag;
    button.WriteSettings(bag);
    // Alignment 2 and OnHover 5 read back as 0 and 4 when missing, the two skin
    // colours as 0, and ForeColor's write default is its translated value.
    EXPECT_EQ(bag.keys(), (QStringList{"Alignment", "ForeColor", "OnHover", "SkinDisabledText",
                                       "SkinHighlight"}));
    EXPECT_EQ(bag.value("Alignment"), 2);
    // The system code itself is saved, not the colour it currently stands for, so the text keeps
    // following the system colours after loading.
    EXPECT_EQ(bag.value("ForeColor"), kSysBtnText);
    EXPECT_EQ(bag.value("OnHover"), 5);
    EXPECT_EQ(bag.value("SkinDisabledText"), kSysBtnShadow);
    EXPECT_EQ(bag.value("SkinHighlight"), kSysBtnHighlight);
}

TEST(GoldButtonPersistence, ForeColorEqualToItsTranslationIsNotWritten)
{
    ButtonHost host(false);
    host.button().SetForeColor(Direct(kButtonText));
    MemoryPropertyBag bag;
    host.button().WriteSettings(bag);
    // Writing compares with the translated colour, but reading a missing key gives the system
    // code. A direct colour equal to the current button text therefore comes back as kSysBtnText.
    EXPECT_FALSE(bag.contains("ForeColor"));

    ButtonHost reader(false);
    reader.button().ReadSettings(bag);
    EXPECT_EQ(reader.button().ForeColor(), kSysBtnText);
}

TEST(GoldButtonPersistence, DownColorFollowsHoverColor)
{
    ButtonHost host(false);
    host.button().SetHoverColor(0x00112233);
    host.button().SetDownColor(0x00112233);
    MemoryPropertyBag bag;
    host.button().WriteSettings(bag);
    EXPECT_EQ(bag.value("HoverColor"), 0x00112233);
    // The default for writing DownColor is the current HoverColor. Both are 0x00112233 here, so
    // one key is enough to describe them.
    EXPECT_FALSE(bag.contains("DownColor"));

    MemoryPropertyBag edited;
    // With HoverColor as the single key, DownColor must read as 0x00445566 and not as the blue of
    // a new button. ReadSettings therefore has to know HoverColor before it settles DownColor.
    edited.set("HoverColor", 0x00445566);
    ButtonHost reader(false);
    reader.button().ReadSettings(edited);
    EXPECT_EQ(reader.button().DownColor(), 0x00445566);
}

TEST(GoldButtonPersistence, MissingKeysReadTheirDefaults)
{
    ButtonHost host(false);
    GoldButton& button = host.button();
    NotificationCounter notifications(button);
    // An empty bag is not the same as Initialise: Alignment becomes 0 instead of 2, OnHover 4
    // instead of 5, and both skin colours 0.
    button.ReadSettings(MemoryPropertyBag());
    ExpectProperties(button, {
                                 {"Caption", QStringLiteral("Command1")},
                                 {"Enabled", true},
                                 {"Alignment", 0},
                                 {"HoverColor", kBlue},
                                 {"ForeColor", kSysBtnText},
                                 {"DownColor", kBlue},
                                 {"SkinDisabledText", 0},
                                 {"SkinHighlight", 0},
                                 {"Font", host.window().font()},
                                 {"OnDown", 10},
                                 {"OnUp", 4},
                                 {"OnHover", 4},
                                 {"Picture", QImage()},
                                 {"PictureBackColor", kSysBtnFace},
                                 {"MaskColor", kSysBtnFace},
                                 {"Style", 0},
                                 {"UseMaskColor", false},
                             });
    // Reading settings passes the font on to the surface, whereas Initialise leaves the surface
    // with its own.
    EXPECT_EQ(button.SurfaceFont(), host.window().font());
    EXPECT_EQ(notifications.text(), "");
}

TEST(GoldButtonPersistence, EveryPropertyRoundTrips)
{
    ButtonHost host(false);
    GoldButton& button = host.button();
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPointSize(12);
    font.setBold(true);
    const QImage mask = PictureWithMaskPixels();
    // Values such as Enabled false, OnUp 0 and Style 1 differ from what a missing key reads as, so
    // a key lost in saving would show. MaskColor keeps the system face colour because the mask
    // pixels in the picture have it.
    const struct {
        const char* name;
        QVariant value;
    } values[] = {
        {"Caption", QStringLiteral("提取地址")},
        {"Enabled", false},
        {"Alignment", 1},
        {"HoverColor", 0x00010203},
        {"ForeColor", 0x00040506},
        {"DownColor", 0x00070809},
        {"SkinDisabledText", 0x000A0B0C},
        {"SkinHighlight", 0x000D0E0F},
        {"Font", font},
        {"OnDown", 2},
        {"OnUp", 0},
        {"OnHover", 9},
        {"SkinPicture", SolidImage(82, 115, Qt::darkCyan)},
        {"Picture", mask},
        {"PictureHover", SolidImage(3, 3, Qt::yellow)},
        {"PictureDown", SolidImage(3, 4, Qt::magenta)},
        {"PictureDisabled", SolidImage(5, 3, Qt::gray)},
        {"PictureBackColor", 0x000000FF},
        {"MaskColor", kSysBtnFace},
        {"Style", 1},
        {"UseMaskColor", true},
    };
    for (const auto& v : values) {
        ASSERT_TRUE(button.setProperty(v.name, v.value)) << v.name;
    }
    MemoryPropertyBag bag;
    button.WriteSettings(bag);
    // The picture is saved as assigned, not as its masked copy.
    EXPECT_EQ(bag.value("Picture").value<QImage>(), mask);

    // A second button does the reading, so whatever it shows can have come from the bag alone.
    ButtonHost reader(false);
    reader.button().ReadSettings(bag);
    for (const auto& v : values) {
        SCOPED_TRACE(v.name);
        EXPECT_EQ(PropertyOf(reader.button(), v.name), v.value);
    }
    EXPECT_FALSE(reader.button().isEnabled());
    EXPECT_EQ(reader.button().SurfaceFont(), font);
}

TEST(GoldButtonPersistence, MainWindowButtonsCarryTheirKeys)
{
    const MemoryPropertyBag bag = MainWindowButtonSettings(QStringLiteral("提取电信地址"));
    EXPECT_EQ(bag.keys(), (QStringList{"Alignment", "Caption", "Font", "ForeColor", "OnHover",
                                       "SkinDisabledText", "SkinHighlight"}));
    const QFont font = bag.value("Font").value<QFont>();
    EXPECT_EQ(font.family(), QStringLiteral("宋体"));
    EXPECT_DOUBLE_EQ(font.pointSizeF(), 9);

    ButtonHost host(false);
    GoldButton& button = host.button();
    button.ReadSettings(bag);
    ExpectProperties(button, {
                                 {"Caption", QStringLiteral("提取电信地址")},
                                 {"Enabled", true},
                                 {"Alignment", 2},
                                 {"HoverColor", kBlue},
                                 {"ForeColor", kSysBtnText},
                                 {"DownColor", kBlue},
                                 {"SkinDisabledText", kSysBtnShadow},
                                 {"SkinHighlight", kSysBtnHighlight},
                                 {"OnDown", 10},
                                 {"OnUp", 4},
                                 {"OnHover", 5},
                                 {"Picture", QImage()},
                                 {"PictureBackColor", kSysBtnFace},
                                 {"MaskColor", kSysBtnFace},
                                 {"Style", 0},
                                 {"UseMaskColor", false},
                             });
    EXPECT_EQ(button.SurfaceFont(), font);

    // Saving such a button gives the same settings back.
    MemoryPropertyBag saved;
    button.WriteSettings(saved);
    // The keys are compared before the values because the loop visits just the keys of the
    // original bag and would miss an extra one in the saved bag.
    EXPECT_EQ(saved.keys(), bag.keys());
    for (const QString& key : bag.keys()) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_EQ(saved.value(key), bag.value(key));
    }
}

TEST(GoldButtonPersistence, UnusableSavedValuesReadAsDefaults)
{
    MemoryPropertyBag bag;
    bag.set("Alignment", QStringLiteral("centre"));
    // 2 to the power of 40 does not fit in 32 bits. Cutting it down would leave 0, a valid edge
    // value, so the expected 4 shows that the number is rejected and not truncated.
    bag.set("OnUp", qlonglong(1) << 40);
    // As a positive number this is 2147483666; subtracting 2 to the power of 32 gives -2147483630,
    // the same 32 bits as kSysBtnText.
    bag.set("ForeColor", qlonglong(0x80000012u)); // saved unsigned
    bag.set("Font", 12);
    bag.set("Picture", QStringLiteral("not a picture"));
    // A QSize has no conversion to bool, so Enabled has to fall back to true and must not end up
    // false.
    bag.set("Enabled", QVariant::fromValue(QSize(1, 1)));
    ButtonHost host(false);
    GoldButton& button = host.button();
    button.ReadSettings(bag);
    EXPECT_EQ(button.Alignment(), 0);
    EXPECT_EQ(button.OnUp(), 4);
    EXPECT_EQ(button.ForeColor(), kSysBtnText);
    EXPECT_EQ(button.Font(), host.window().font());
    EXPECT_TRUE(button.Picture().isNull());
    EXPECT_TRUE(button.Enabled());
}

TEST(MemoryPropertyBag, WriteSkipsDefaultsAndForgetsStaleValues)
{
    MemoryPropertyBag bag;
    bag.write("OnUp", 5, 4);
    EXPECT_EQ(bag.read("OnUp", 4), 5);
    // Writing the default must also remove the 5 stored above. If it merely skipped the write, the
    // next read would return the stale 5.
    bag.write("OnUp", 4, 4);
    EXPECT_FALSE(bag.contains("OnUp"));
    EXPECT_EQ(bag.read("OnUp", 4), 4);
    EXPECT_EQ(bag.read("Missing", QStringLiteral("d")), QStringLiteral("d"));
}

} // namespace
} // namespace kolvenar
