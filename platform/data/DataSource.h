#pragma once

#include "platform/data/Dataset.h"

#include <QObject>

namespace orv::data {

class FieldDataLink;

/// The link between one dataset and the controls that show it: turns the dataset's
/// notifications into Qt signals. Controls, navigator bars and grid models connect here,
/// never to the dataset itself. While the dataset's controls are disabled nothing is
/// emitted; the final enableControls() brings one dataChanged() (preceded by
/// activeChanged / stateChanged / layoutChanged when those differ from what was last told).
class DataSource : public QObject, public DatasetListener {
    Q_OBJECT
public:
    explicit DataSource(QObject* parent = nullptr);
    explicit DataSource(Dataset* dataset, QObject* parent = nullptr);
    ~DataSource() override;

    Dataset* dataset() const { return m_dataset; }
    void setDataset(Dataset* dataset);
    /// Typing into a control puts the dataset into edit state (default on).
    bool autoEdit() const { return m_autoEdit; }
    void setAutoEdit(bool on) { m_autoEdit = on; }

    DatasetState state() const { return m_dataset ? m_dataset->state() : DatasetState::Inactive; }
    bool isActive() const { return m_dataset && m_dataset->isActive(); }
    bool isEditing() const { return m_dataset && m_dataset->isEditing(); }
    /// Puts the dataset into edit when it is in browse state and autoEdit is on; true when it
    /// is then editing.
    bool edit();

    void datasetEvent(Dataset& dataset, DataEvent event, Field* field) override;

    /// Field links (data-aware editors) write their pending text when the dataset posts.
    /// They are called directly, so a refused value aborts the post with its DataError.
    void addFieldLink(FieldDataLink* link);
    void removeFieldLink(FieldDataLink* link);

signals:
    /// Another dataset (or none) was bound.
    void datasetReplaced();
    void activeChanged(bool active);
    void layoutChanged();
    void stateChanged(orv::data::DatasetState state);
    /// Rows were added, removed, reordered or reloaded, or many things changed at once.
    void dataChanged();
    void recordScrolled();
    /// A field of the current row was written.
    void fieldChanged(orv::data::Field* field);
    /// The current row's values changed as a whole (post, cancel).
    void recordChanged();
    /// The dataset is about to post: editors write their pending text now.
    void updateRecordRequested();

private:
    void remember();

    Dataset* m_dataset = nullptr;
    std::vector<FieldDataLink*> m_fieldLinks;
    bool m_autoEdit = true;
    bool m_knownActive = false;
    DatasetState m_knownState = DatasetState::Inactive;
    int m_knownLayout = -1;
};

}  // namespace orv::data
