#pragma once

#include "platform/data/widgets/DbLineEditBase.h"

namespace orv::data {

/// One-line text editor bound to a field; optional upper-casing of what is typed; the
/// length limit is the field's size unless set here.
class DbEdit : public DbLineEditBase {
    Q_OBJECT
public:
    explicit DbEdit(QWidget* parent = nullptr) : DbLineEditBase(parent) {}

    void setUpperCase(bool on) { m_upper = on; }
    bool upperCase() const { return m_upper; }
    /// 0 takes the field's size.
    void setMaxTextLength(int length);

protected:
    void adjustTypedText() override;
    void fieldBound(const Field* field) override;

private:
    bool m_upper = false;
    int m_maxLength = 0;
};

}  // namespace orv::data
