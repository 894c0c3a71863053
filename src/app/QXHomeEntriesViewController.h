#pragma once

#include "ViewController.h"

// The home tab until its own screen is built: plain entries to the grab area
// and the two money forms, each pushed as the home grid pushes it.
class QXHomeEntriesViewController : public ViewController
{
    Q_OBJECT
public:
    explicit QXHomeEntriesViewController(QWidget *parent = nullptr);

    // Pushes the screen of the class, titled as the home grid titles it.
    void open(const QString &className, const QString &title);

protected:
    void viewDidLoad() override;
};
