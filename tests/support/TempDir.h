#pragma once
#include "QtPrinters.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// A fresh folder per test, removed afterwards.
class TempDirTest : public ::testing::Test {
protected:
    QString PathOf(const QString& name) const { return dir_.filePath(name); }
    QTemporaryDir dir_;
};
