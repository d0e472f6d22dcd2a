#pragma once

#include "platform/data/widgets/DataAwareEditor.h"

#include <QGroupBox>
#include <QVector>

class QButtonGroup;
class QRadioButton;

/// A group of radio buttons bound to one text field: each button stands for one value
/// (the reasons of an asset card). Choosing a button puts the row in edit and writes its
/// value at once; a value no button stands for leaves all unchecked.
class ReasonRadioGroup : public QGroupBox, public orv::data::DataAwareEditor {
    Q_OBJECT
public:
    explicit ReasonRadioGroup(QWidget* parent = nullptr);

    struct Choice {
        QString value, caption;
    };
    /// The buttons, laid out in `columns` columns.
    void setChoices(const QVector<Choice>& choices, int columns);
    QRadioButton* buttonOf(const QString& value) const;

    orv::data::FieldDataLink* dataLink() override { return m_link; }
    void postEditValue() override {}
    bool hasPendingEdit() const override { return false; }

private:
    void refresh();
    void onChosen(int index);

    orv::data::FieldDataLink* m_link;
    QButtonGroup* m_group;
    QVector<Choice> m_choices;
    bool m_loading = false;
};
