// SPDX-License-Identifier: MIT
#include "handoff/handoffplan.h"

#include "core/linkbatch.h"
#include "core/linkfinder.h"
#include "handoff/handoffscheme.h"
#include "handoff/originalbytes.h"
#include "text/translate.h"

namespace kolvenar {

namespace {

// Text1's own address goes in the encoding it was read in, any other in `read`.
std::string InOriginalBytes(const HandOffRequest& request, std::u16string_view address,
                            TextEncoding read)
{
    const TextEncoding encoding = address == request.text1Read ? request.text1Encoding : read;
    return PercentEncodeAddress(address, encoding, request.codePage);
}

} // namespace

HandOffPlan PlanHandOff(const HandOffRequest& request)
{
    HandOffPlan plan;
    const std::optional<LinkFormat> format = request.boxFormat;
    const std::u16string text = HandOffText(format, request.boxText);
    // Another scheme's program is never started for a text, whatever a link wraps.
    if (RefusesHandOff(text, request.codePage)) {
        plan.action = HandOffPlan::Action::Note;
        plan.note = KTR(u"不是下载地址");
        return plan;
    }
    const SchemeHandler handler =
        request.handlerFor ? request.handlerFor(text) : SchemeHandler::None;
    switch (ChooseHandOffTarget(format ? HandOffBox::Link : HandOffBox::RealAddress, handler,
                                request.aria2Configured)) {
    case HandOffTarget::Handler: {
        plan.action = HandOffPlan::Action::OpenHandler;
        // A browser is given the real address in the bytes its server named it in.
        if (format) {
            plan.text = text;
        } else {
            const std::string bytes = InOriginalBytes(request, text, TextEncoding::Utf8);
            plan.text.assign(bytes.begin(), bytes.end());
        }
        break;
    }
    case HandOffTarget::Aria2: {
        plan.action = HandOffPlan::Action::SendToAria2;
        const std::u16string address = RealAddressOf(text, format, request.codePage);
        if (!IsRealAddress(address))
            break; // nothing aria2 could download: said, not sent
        const TextEncoding read =
            format ? DecodeLinkRead(*format, text, request.codePage).encoding : TextEncoding::Utf8;
        plan.aria2Address = InOriginalBytes(request, address, read);
        break;
    }
    case HandOffTarget::Nothing:
        break;
    }
    return plan;
}

} // namespace kolvenar
