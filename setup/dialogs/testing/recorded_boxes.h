// For tests: every message box the installer shows is recorded and
// answered by `decide` (OK when it is not set) while this lives.
#pragma once

#include <QStringList>
#include <functional>
#include <vector>

#include "platform/widgets/message_box.h"

namespace setup::testing {

struct RecordedBoxes {
  std::vector<platform::widgets::MessageBoxRequest> shown;
  std::function<int(const platform::widgets::MessageBoxRequest&)> decide;
  RecordedBoxes() {
    platform::widgets::SetMessageBoxAnswerProvider([this](const platform::widgets::MessageBoxRequest& r) {
      shown.push_back(r);
      return decide ? decide(r) : platform::widgets::kIdOk;
    });
  }
  ~RecordedBoxes() { platform::widgets::SetMessageBoxAnswerProvider(nullptr); }
  RecordedBoxes(const RecordedBoxes&) = delete;
  RecordedBoxes& operator=(const RecordedBoxes&) = delete;

  QStringList texts() const {
    QStringList t;
    for (const platform::widgets::MessageBoxRequest& b : shown) t << b.text;
    return t;
  }
};

}  // namespace setup::testing
