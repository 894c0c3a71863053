// The Qt and standard headers that most files here include, precompiled once
// per library (and once for all tests) when QX_PRECOMPILE_HEADERS is on.
// Only headers whose meaning no build setting of ours changes belong here:
// never QtTest (it reads each test's own QT_TESTCASE_BUILDDIR).
#include <QtCore/QtCore> // tests include <QtTest>, which includes all of QtCore

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
