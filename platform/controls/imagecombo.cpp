/*
 * Puts items counted from 1 on top of QComboBox, whose own indexes start at 0, so indexes are
 * shifted by one on the way in and out. Each item stores its image number and key as item data.
 * Icons are made from the image list on demand and cached by image number until another list is
 * set. Click hangs on the activated signal, which Qt emits only for the user's choice.
 */
#include "imagecombo.h"

#include "imagelist.h"
#include "windowplace.h"

#include <QAbstractItemView>
#include <QPixmap>
#include <QScreen>

namespace platform {

namespace {
constexpr int ImageRole = Qt::UserRole + 1;
constexpr int KeyRole = Qt::UserRole + 2;
} // namespace

ImageCombo::ImageCombo(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(false);
    connect(this, &QComboBox::activated, this, [this](int i) { emit Click(i + 1); });
}

void ImageCombo::setImageList(const ImageList *list)
{
    if (list == m_images)
        return;
    m_images = list;
    m_icons.clear();
    // Items keep their image number, so each icon can be looked up again in the new list.
    for (int i = 0; i < QComboBox::count(); ++i)
        setItemIcon(i, icon(image(i + 1)));
}

QIcon ImageCombo::icon(int image)
{
    const auto found = m_icons.constFind(image);
    if (found != m_icons.cend())
        return *found;
    const QImage picture = m_images ? m_images->picture(image) : QImage();
    const QIcon made = picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture));
    // A missing picture is cached too, as an empty icon.
    m_icons.insert(image, made);
    return made;
}

void ImageCombo::addItem(const QString &key, const QString &text, int image)
{
    const int selected = currentIndex();
    QComboBox::addItem(icon(image), text);
    const int i = QComboBox::count() - 1;
    setItemData(i, image, ImageRole);
    setItemData(i, key, KeyRole);
    // Adding selects nothing: the first item a combo gets would be shown.
    if (currentIndex() != selected)
        setCurrentIndex(selected);
}

void ImageCombo::clearItems()
{
    clear();
}

QString ImageCombo::key(int index) const
{
    return itemData(index - 1, KeyRole).toString();
}

int ImageCombo::image(int index) const
{
    return itemData(index - 1, ImageRole).toInt();
}

void ImageCombo::setSelectedIndex(int index)
{
    // Index 3 selects row 2; 0 or an index past the count clears the selection.
    setCurrentIndex(index >= 1 && index <= QComboBox::count() ? index - 1 : -1);
}

void ImageCombo::setText(const QString &text)
{
    // Qt paints the placeholder only while nothing is selected, hence the -1 that follows.
    setPlaceholderText(text);
    setCurrentIndex(-1);
}

void ImageCombo::showPopup()
{
    // The base call comes first because it places the list itself; the move below then overrides
    // that place.
    QComboBox::showPopup();
    // The list drops from under the box, as a desktop's lists do, not over
    // it; above the box where there is no room below.
    QWidget *list = view() ? view()->window() : nullptr;
    if (!list || list == window())
        return;
    const QScreen *s = screen();
    list->move(dropPlace(QRect(mapToGlobal(QPoint(0, 0)), size()), list->size(), s ? s->availableGeometry() : QRect()));
}

QString ImageCombo::text() const
{
    return currentIndex() < 0 ? placeholderText() : currentText();
}

} // namespace platform
