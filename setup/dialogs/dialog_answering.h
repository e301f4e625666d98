// Answering modal windows without a human: scripted runs and tests hand a
// function that fills and closes the next dialog or message box.
#pragma once

#include <functional>

class QWidget;

namespace setup {

// Calls `answer` with the next modal window once it is up (polled from the
// event loop). Gives up after `timeoutMs`.
void AnswerNextModal(std::function<void(QWidget* modal)> answer, int timeoutMs = 5000);

}  // namespace setup
