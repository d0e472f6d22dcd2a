/*
 * Stacks panels in a vertical column: the first call on a bare client creates the layout, later
 * ones append to it.
 */
#include "framework/forms/ClientPanel.h"

#include <QVBoxLayout>
#include <QWidget>

QWidget* addPanelTo(QWidget* client)
{
    auto* host = qobject_cast<QVBoxLayout*>(client->layout());
    if (!host) {
        host = new QVBoxLayout(client);
        host->setContentsMargins(0, 0, 0, 0);
    }
    auto* panel = new QWidget(client);
    host->addWidget(panel);
    return panel;
}
