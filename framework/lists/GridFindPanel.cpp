/*
 * Each way of searching ends in the one signal searchChanged, carrying the box's text as
 * searchText reads it at that moment. Typing, Enter and the find button emit it directly, while
 * the clear button relies on the box's own textChanged.
 */
#include "framework/lists/GridFindPanel.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

GridFindPanel::GridFindPanel(QWidget* parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_clear(new QPushButton(QStringLiteral("Xóa"), this)),
      m_find(new QPushButton(QStringLiteral("Tìm"), this))
{
    m_edit->setObjectName(QStringLiteral("txtFind"));
    m_clear->setObjectName(QStringLiteral("btnFindClear"));
    m_find->setObjectName(QStringLiteral("btnFind"));
    // Inside a dialog, an auto-default button could be pressed by Enter typed in the box.
    for (QPushButton* b : {m_clear, m_find})
        b->setAutoDefault(false);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_edit, 1);
    row->addWidget(m_clear);
    row->addWidget(m_find);
    connect(m_edit, &QLineEdit::textChanged, this, [this] { emit searchChanged(searchText()); });
    // Enter sends the search again even when the text is unchanged, which textChanged alone would
    // not do.
    connect(m_edit, &QLineEdit::returnPressed, this, [this] { emit searchChanged(searchText()); });
    connect(m_find, &QPushButton::clicked, this, [this] { emit searchChanged(searchText()); });
    connect(m_clear, &QPushButton::clicked, this, [this] {
        m_edit->clear();   // emits the empty search through textChanged
        m_edit->setFocus(Qt::OtherFocusReason);
    });
}

QString GridFindPanel::searchText() const
{
    return m_edit->text();
}
