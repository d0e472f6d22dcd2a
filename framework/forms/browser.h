#pragma once

#include "platform/data/Dataset.h"

#include <QObject>

/// Shows a dataset read-only in TDbBrowserForm. The dataset is forgotten when it is
/// destroyed.
class TDbBrowser : public QObject, public orv::data::DatasetListener {
    Q_OBJECT
public:
    explicit TDbBrowser(QObject* owner = nullptr) : QObject(owner) {}
    ~TDbBrowser() override;

    orv::data::Dataset* DataSet() const { return m_dataSet; }
    void setDataSet(orv::data::Dataset* dataset);
    QString FormCapTion;
    bool FormMax = false;

    /// Opens the dataset when it is closed (it stays open) and shows the window modally;
    /// true when it was closed with "&Quay ra". Throws EInvalidDataset without a dataset.
    bool Execute();

    void datasetEvent(orv::data::Dataset& dataset, orv::data::DataEvent event, orv::data::Field* field) override;

private:
    orv::data::Dataset* m_dataSet = nullptr;
};
