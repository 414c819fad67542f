// Finding a tree view's row by the names of its item and its parents, for tests of the picker's
// tree wherever it is hosted.
#pragma once

#include <QAbstractItemModel>
#include <QTreeView>
#include <string>
#include <vector>

#include "testsupport/ui_test.h"

namespace tamsel::testing {

// The row of the item at the path of names, its parents expanded and the row scrolled into view;
// invalid when a name does not show within timeoutMs.
inline QModelIndex TreeRowAt(QTreeView* tree, const std::vector<std::string>& path,
                             int timeoutMs) {
  QModelIndex at;
  if (!tree || !tree->model()) return at;
  for (const std::string& name : path) {
    QModelIndex found;
    if (at.isValid()) tree->expand(at);
    RunUntil(
        [&] {
          for (int i = 0; i < tree->model()->rowCount(at); ++i) {
            const QModelIndex row = tree->model()->index(i, 0, at);
            if (row.data().toString().toStdString() == name) found = row;
          }
          return found.isValid();
        },
        timeoutMs);
    if (!found.isValid()) return found;
    at = found;
  }
  tree->scrollTo(at);
  return at;
}

}  // namespace tamsel::testing
