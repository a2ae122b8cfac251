#pragma once
#include <QGroupBox>
#include <vector>

class QButtonGroup;
class QVBoxLayout;

// A titled group of radio buttons, each item carrying an id. ItemIndex is -1 while none
// is chosen; setting it is limited to the items there are.
class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit TRadioGroup(const QString &title, QWidget *parent = nullptr);

    void Clear();
    void AddItem(const QString &text, int id);
    int Count() const { return int(FIds.size()); }
    int ItemIndex() const;
    void SetItemIndex(int index);
    int ItemId(int index) const { return FIds.at(size_t(index)); }
    QString ItemText(int index) const;

Q_SIGNALS:
    // The user clicked an item.
    void Click();

private:
    QButtonGroup *FGroup;
    QVBoxLayout *FLayout;
    std::vector<int> FIds;
};
