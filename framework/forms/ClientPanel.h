#pragma once

class QWidget;

/// A new panel at the end of the column of `client`, which gets a margin-free column when it
/// has no layout yet; the base forms host their descendants' Designer panels in it.
QWidget* addPanelTo(QWidget* client);
