/*
 * A top-level window holding a root view controller, which also answers as its top and front
 * controller. The main screen always measures 375×667 from the origin. keyWindow answers null,
 * isKeyWindow answers false, and makeKeyAndVisible only shows the widget.
 */
#include "PhoneWindow.h"
#include "ViewController.h"

PhoneWindow::PhoneWindow(QWidget *parent) : QWidget(parent) {}
PhoneWindow::~PhoneWindow() = default;
PhoneWindow *PhoneWindow::keyWindow() { return nullptr; }
QRect PhoneWindow::mainScreenBounds() { return {0, 0, 375, 667}; }
// The size passed is ignored; mainScreenBounds stays 375×667.
void PhoneWindow::setMainScreenSize(QSize) {}
void PhoneWindow::setRootViewController(ViewController *root) { m_root = root; }
ViewController *PhoneWindow::rootViewController() const { return m_root; }
void PhoneWindow::makeKeyAndVisible() { show(); }
bool PhoneWindow::isKeyWindow() const { return false; }
ViewController *PhoneWindow::topViewController() const { return m_root; }
ViewController *PhoneWindow::frontViewController() const { return m_root; }
void PhoneWindow::showEvent(QShowEvent *) {}
void PhoneWindow::resizeEvent(QResizeEvent *) {}
void PhoneWindow::layoutScreens() {}
void PhoneWindow::appearFront(bool) {}
