// Fakes of the palette's phrase menus: sorted lists with item data, as the
// windows' list boxes are.
#pragma once

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "composer/core/phrases/phrase_library.h"

namespace composer::core::testing {

class FakeMenu : public PhraseMenuView {
 public:
  void Clear() override { entries.clear(); }
  void AddEntry(const std::string& text, int data) override {
    auto at = std::upper_bound(entries.begin(), entries.end(), text,
                               [](const std::string& t, const auto& e) { return t < e.first; });
    entries.insert(at, {text, data});
  }
  int Count() const override { return static_cast<int>(entries.size()); }
  std::string EntryText(int i) const override { return entries.at(static_cast<size_t>(i)).first; }
  int EntryData(int i) const override { return entries.at(static_cast<size_t>(i)).second; }
  void SelectEntry(int i) override {
    selected = i;
    if (onSelect) onSelect(i);
  }
  std::vector<std::pair<std::string, int>> entries;
  int selected = -1;
  std::function<void(int)> onSelect;
};

class FakePalette : public PaletteView {
 public:
  PhraseMenuView& PhraseMenu(int k) override { return menus.at(static_cast<size_t>(k)); }
  void ShowNoPhrase(int k) override { none.push_back(k); }
  std::array<FakeMenu, CategoryCount> menus;
  std::vector<int> none;
};

}  // namespace composer::core::testing
