#pragma once

class QThreadPool;

/// Threads made once and kept, for work that waits (a read from the server, an operation
/// behind a wait window): each task starts at once on an idle thread, or on a new one when
/// all are busy, never queued behind another. Making a thread costs milliseconds here, more
/// than many of these tasks take before their first byte goes out.
QThreadPool& keptThreads();
