#pragma once
// The baseline drawing of every "bare Qt" figure: the start text's lines in the printer font of
// 4 pkt at 600 dpi (a 33-pixel cell), framed copies in columns from the top left, drawn with
// plain QPainter calls and none of the program's code.

class QPaintDevice;

void DrawBareSheet(QPaintDevice& printer, int copies);
