/*
 * Creates a radio button on each AddItem and lays the buttons out vertically. Each button is
 * registered in an exclusive QButtonGroup under its position, so the group's checked id is the
 * item index, while the caller's ids sit in FIds at the same positions. Any button click emits
 * Click.
 */
#include "radiogroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

TRadioGroup::TRadioGroup(const QString &title, QWidget *parent)
    : QGroupBox(title, parent), FGroup(new QButtonGroup(this)), FLayout(new QVBoxLayout(this))
{
    FGroup->setExclusive(true);
    connect(FGroup, &QButtonGroup::idClicked, this, [this](int) { Q_EMIT Click(); });
}

void TRadioGroup::Clear()
{
    const QList<QAbstractButton *> buttons = FGroup->buttons();
    for (QAbstractButton *b : buttons) {
        FGroup->removeButton(b);
        delete b;
    }
    FIds.clear();
}

void TRadioGroup::AddItem(const QString &text, int id)
{
    auto *b = new QRadioButton(text, this);
    // Names are the group's name plus the position, for example "grp0" and "grp1".
    b->setObjectName(objectName() + QString::number(FIds.size()));
    FGroup->addButton(b, int(FIds.size()));
    FLayout->addWidget(b);
    FIds.push_back(id);
}

int TRadioGroup::ItemIndex() const
{
    // checkedId is -1 while no button is checked.
    return FGroup->checkedId();
}

void TRadioGroup::SetItemIndex(int index)
{
    // Example: with 3 items, 7 becomes 2 and -4 becomes -1.
    index = qBound(-1, index, Count() - 1);
    if (index < 0) {
        // An exclusive group keeps one button checked; lift that to clear it.
        if (QAbstractButton *b = FGroup->checkedButton()) {
            FGroup->setExclusive(false);
            b->setChecked(false);
            FGroup->setExclusive(true);
        }
        return;
    }
    FGroup->button(index)->setChecked(true);
}

QString TRadioGroup::ItemText(int index) const
{
    return FGroup->button(index)->text();
}
