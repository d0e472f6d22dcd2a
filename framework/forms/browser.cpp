/*
 * Lends a dataset to a modal browse window and reports how that was closed. The object listens to
 * the dataset it holds, so its pointer is cleared if the dataset is destroyed; replacing the
 * dataset or destroying this object ends the listening.
 */
#include "framework/forms/browser.h"

#include "framework/forms/BrowserForm.h"
#include "framework/lookup/zkType.h"
#include "platform/data/DataSource.h"

TDbBrowser::~TDbBrowser()
{
    if (m_dataSet) m_dataSet->removeListener(this);
}

void TDbBrowser::setDataSet(orv::data::Dataset* dataset)
{
    if (m_dataSet) m_dataSet->removeListener(this);
    m_dataSet = dataset;
    if (m_dataSet) m_dataSet->addListener(this);
}

void TDbBrowser::datasetEvent(orv::data::Dataset& dataset, orv::data::DataEvent event, orv::data::Field*)
{
    if (event == orv::data::DataEvent::Destroyed && &dataset == m_dataSet) m_dataSet = nullptr;
}

bool TDbBrowser::Execute()
{
    if (!m_dataSet) throw EInvalidDataset(QStringLiteral("Chưa gán Dataset"));
    if (!m_dataSet->isActive()) m_dataSet->open();
    // On the stack, so the window and its data source are gone when the call returns.
    TDbBrowserForm form;
    form.Src()->setDataset(m_dataSet);
    form.setWindowTitle(FormCapTion);
    if (FormMax) form.setWindowState(Qt::WindowMaximized);
    return form.exec() == QDialog::Accepted;
}
