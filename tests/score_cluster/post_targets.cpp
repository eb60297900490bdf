// mibbetfall-post-targets COUNT FIRST_NONCE: prints COUNT request targets of posts in the game's
// wire form, one a line, each with its own nonce from FIRST_NONCE on: a score of 4321 by ACE.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "screens/score_post.h"

int main(int argc, char** argv) {
  const int count = argc == 3 ? std::atoi(argv[1]) : 0;
  const int first = argc == 3 ? std::atoi(argv[2]) : 0;
  if (count <= 0 || first < kNonceFirst || first + count > kNonceEnd) {
    std::fputs("usage: mibbetfall-post-targets COUNT FIRST_NONCE\n", stderr);
    return 2;
  }
  for (int nonce = first; nonce < first + count; ++nonce)
    std::printf("%s%s\n", kPostPath, EncodeScorePost({nonce, 4321, PaddedPostName("ACE"), kNormalMode}).c_str());
  return 0;
}
