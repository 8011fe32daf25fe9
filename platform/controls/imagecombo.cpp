#include "imagecombo.h"

#include "imagelist.h"

#include <QPixmap>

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
    m_images = list;
    for (int i = 0; i < QComboBox::count(); ++i) {
        const QImage picture = m_images ? m_images->picture(image(i + 1)) : QImage();
        setItemIcon(i, picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture)));
    }
}

void ImageCombo::addItem(const QString &key, const QString &text, int image)
{
    const QImage picture = m_images ? m_images->picture(image) : QImage();
    const int selected = currentIndex();
    QComboBox::addItem(picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture)), text);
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
    setCurrentIndex(index >= 1 && index <= QComboBox::count() ? index - 1 : -1);
}

void ImageCombo::setText(const QString &text)
{
    setPlaceholderText(text);
    setCurrentIndex(-1);
}

QString ImageCombo::text() const
{
    return currentIndex() < 0 ? placeholderText() : currentText();
}

} // namespace platform
