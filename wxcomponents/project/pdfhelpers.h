// Drawing helpers of the PDF reports: a table written column by column, the
// line pitch of the current font, a text centred on a point and the time graph of a tracks container's first
// track. They draw into a document with a page added and a font selected.
#pragma once

#include "wxcomponents/oscilloscope/tracks.h"

#include "platform/pdf/pdfdocument.h"
#include "rizazureva/foundation/box2.h"
#include "rizazureva/foundation/vector2.h"

#include <boost/shared_ptr.hpp>
#include <wx/string.h>

#include <vector>

namespace kvo {

// Column c at x0 + widths[0..c-1], each cell framed, 5 mm high; even columns
// italic and right-aligned, odd ones regular and centred. Afterwards x is
// back at the table's left edge and y below the last column's last cell.
void pdfWriteCell(PdfDocument& rPdf, const std::vector<const std::vector<wxString>*>& pColumns,
                  const float* pWidths);

// The pitch of text lines in the current font, in millimetres: the font's
// ascent to descent and a leading of a fifth of its size.
double pdfLineHeight(const PdfDocument& rPdf);

// The text centred on the point in the current font; the position is kept.
void pdfWriteTextCentred(PdfDocument& rPdf, const wxString& pText, const kvo::Vector2<float>& pCentre);

// The graph of the first track's last two seconds inside the area (page
// millimetres; the box's larger y is the lower edge): axes, rulers of 0 to
// 2000 ms and pValueRange (m/s², 0 to 100 unless given), the unit labels and
// the title. Position and line width are kept; the font is left at the
// graph's 8 points.
void drawTracksToPdf(PdfDocument& rPdf, const boost::shared_ptr<TracksT<float>>& pTracks,
                     const kvo::Box2<float>& pArea, const wxString& pTitle,
                     const kvo::Vector2<float>& pValueRange = kvo::Vector2<float>(0, 100));

// A value range for drawTracksToPdf that holds the first track's last two
// seconds with a margin, its ends on steps of 1, 2 or 5 x 10^n; 0 to 100
// without samples.
kvo::Vector2<float> fittedValueRange(const boost::shared_ptr<TracksT<float>>& pTracks);

}  // namespace kvo
