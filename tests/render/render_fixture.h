// A small font written to a scratch folder and loaded through the real plug-in by the stand-in
// engine, the way a game script loads one.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/bitmap.h"
#include "host/engine_session.h"
#include "support/scratch.h"

namespace render_testing {

// One-channel 64×16 page: "A" covers (0,0)-(9,9) and "V" (16,0)-(24,9) fully. (40,0)-(42,0)
// hold the coverages 0, 1 and 255.
inline testing_support::Page TestPage() {
    testing_support::Page page(64, 16, 1);
    page.FillRect(0, 0, 10, 10, 255);
    page.FillRect(16, 0, 9, 10, 255);
    *page.at(40, 0) = 0;
    *page.at(41, 0) = 1;
    *page.at(42, 0) = 255;
    return page;
}

inline std::string FontText(const std::string& charLines, const std::string& kerningLines = "",
                            int lineHeight = 16) {
    return "info face=\"Test\" size=16\n"
           "common lineHeight=" +
           std::to_string(lineHeight) +
           " base=12 scaleW=64 scaleH=16 pages=1\n"
           "page id=0 file=\"page.png\"\n"
           "chars count=0\n" +
           charLines + "kernings count=0\n" + kerningLines;
}

class FontTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        session = host::EngineSession::Start(LETTERWICK_PLUGIN_PATH, &error);
        ASSERT_NE(session, nullptr) << error;
        testing_support::WritePng("page.png", TestPage());
    }

    // Writes the font and loads it under font number 1; returns its renderer.
    IAGSFontRenderer* Load(const std::string& fontText) {
        testing_support::WriteFile("test.fnt", fontText);
        session->engine().SetBMFont("test.fnt", 1);
        return session->renderer(1);
    }

    host::StandInEngine& engine() { return session->engine(); }

    testing_support::ScratchDir scratch;
    std::unique_ptr<host::EngineSession> session;
};

}  // namespace render_testing
