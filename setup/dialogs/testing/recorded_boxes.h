// For tests: every message box the installer shows is recorded and
// answered by `decide` (OK when it is not set) while this lives.
#pragma once

#include <QStringList>
#include <functional>
#include <vector>

#include "setup/dialogs/message_box.h"

namespace setup::testing {

struct RecordedBoxes {
  std::vector<MessageBoxRequest> shown;
  std::function<int(const MessageBoxRequest&)> decide;
  RecordedBoxes() {
    SetMessageBoxAnswerProvider([this](const MessageBoxRequest& r) {
      shown.push_back(r);
      return decide ? decide(r) : kIdOk;
    });
  }
  ~RecordedBoxes() { SetMessageBoxAnswerProvider(nullptr); }
  RecordedBoxes(const RecordedBoxes&) = delete;
  RecordedBoxes& operator=(const RecordedBoxes&) = delete;

  QStringList texts() const {
    QStringList t;
    for (const MessageBoxRequest& b : shown) t << b.text;
    return t;
  }
};

}  // namespace setup::testing
