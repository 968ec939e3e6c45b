#include "print/printcommand.h"

#include "form/frolma.h"
#include "platform/messagebox.h"

void printForm(TFrOLMA&) {}

void showTemplateNotice()
{
    messagebox::information(QStringLiteral(
        "Abstracts not exceeding one A4 page written using Times New Roman (size 12, single spaced) must be "
        "sent by March 31, 2005, either via e-mail or on the diskette. Please use MSWord format. You can "
        "take "
        "abstract template.doc from OLMA 2005 web pages"));
}
