#pragma once

#include <QComboBox>
#include <QHash>
#include <QIcon>

namespace platform {

class ImageList;

// The image combo: a drop-down list (no typing) whose items carry an icon
// from an image list, a text and a key. Items count from 1. Choosing an
// item raises Click with its index; a selection made by code raises
// nothing. setText shows a text with no item selected ("Please make your
// choice:").
class ImageCombo : public QComboBox
{
    Q_OBJECT

public:
    explicit ImageCombo(QWidget *parent = nullptr);

    // The pictures the items' icons come from (not owned; may be nullptr).
    void setImageList(const ImageList *list);
    const ImageList *imageList() const { return m_images; }

    void addItem(const QString &key, const QString &text, int image);
    void clearItems();
    int count() const { return QComboBox::count(); }
    QString key(int index) const;
    QString itemText(int index) const { return QComboBox::itemText(index - 1); }
    int image(int index) const;

    // 1-based, 0 for none.
    int selectedIndex() const { return currentIndex() + 1; }
    void setSelectedIndex(int index);

    void setText(const QString &text);
    void showPopup() override;
    QString text() const;

signals:
    void Click(int index);

private:
    QIcon icon(int image);

    const ImageList *m_images = nullptr;
    QHash<int, QIcon> m_icons; // of m_images, made on first use
};

} // namespace platform
