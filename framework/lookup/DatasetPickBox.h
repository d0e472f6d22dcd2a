#pragma once

#include <QComboBox>
#include <QString>
#include <QVariant>
#include <QVector>

class QStandardItemModel;
namespace orv::data { class Dataset; }

/// A drop-down list of a dataset's rows that takes a choice from the list only: the box
/// shows the first column of the chosen row, the list every column under its caption, and
/// the chosen row gives its key value. Nothing is chosen until the user picks a
/// row; reload() after the dataset was (re)opened.
class DatasetPickBox : public QComboBox {
    Q_OBJECT
public:
    explicit DatasetPickBox(QWidget* parent = nullptr);

    struct Column {
        QString field, caption;
    };
    /// The dataset, the fields shown with their captions (the first one in the box) and the
    /// key field.
    void setSource(orv::data::Dataset* dataset, const QVector<Column>& columns, const QString& keyField);
    /// Fills the list from the dataset's rows as they are now; no row is chosen.
    void reload();
    /// The key of the chosen row; an invalid QVariant when none is chosen.
    QVariant key() const;

private:
    orv::data::Dataset* m_dataset = nullptr;
    QVector<Column> m_columns;
    QString m_keyField;
    QStandardItemModel* m_model;
};
