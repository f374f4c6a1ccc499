// The journal list and its buttons.

#include "journal/journal.h"
#include "window/form1.h"

bool Form1::addtojournal(const QString &body)
{
    const int count = List1->entryCount();
    if (count >= journal::capacity)
        return false;
    // Numbers are set once, at adding: when 1), 2), 3) lose 2), the count is 2 and the next entry
    // is 3) again.
    List1->append(journal::entryText(count + 1, body));
    journalUnsaved = true;
    Command4->setEnabled(true);
    Command6->setEnabled(true);
    Command7->setEnabled(true);
    List1->setSelectedIndex(List1->lastAddedIndex());
    return true;
}

void Form1::List1_Click() { Label7->setText(journal::resultShownFor(List1->selectedText())); }

void Form1::Command6_Click()
{
    if (!List1->removeAt(List1->selectedIndex()))
        return;
    // Gives -1 once the list is empty.
    List1->setSelectedIndex(List1->entryCount() - 1);
    // Holds for an emptied list too, so leaving it still asks, unlike after Command4_Click.
    journalUnsaved = true;
    Command7->setEnabled(true);
    if (List1->entryCount() == 0) {
        Command6->setEnabled(false);
        Command4->setEnabled(false);
    }
    ui::moveFocus(Text1);
}

void Form1::Command4_Click()
{
    // False on cancel or a failed save; the list then stays whole.
    if (!journalMayBeLeft())
        return;
    List1->removeAll();
    journalUnsaved = false;
    ui::moveFocus(Text1);
    Command6->setEnabled(false);
    Command4->setEnabled(false);
    Command7->setEnabled(false);
}
