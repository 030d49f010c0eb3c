// The game rules shown from the settings panel. They describe the game as it plays: a 4 x 7
// board, 10 seconds a turn, removal after two missed turns online, fees paid into a pot.
#include "app/scenes/MenuScene.h"

// The numbers in this text are typed by hand and not read from the game's constants, so a change
// to the board, the turn time, the fees or the chip limits has to be repeated here. They also
// depend on each other: 4 rows of 7 give the 28 boxes named in the same paragraph, and "more than
// 999" belongs to the fee of 1000, since a player with exactly 1000 chips may sit down and has 0
// left after paying.
const std::string& menuScene::howToPlayText() {
    // Built on the first call and kept until the process ends, so callers may hold on to the
    // reference. The compiler joins the pieces with nothing between them, so each piece that
    // breaks inside a sentence must end with its own space.
    static const std::string text =
        "The gridlark\u2019s intention is to amuse the users as much as possible. The board is a grid of dots, 4 "
        "rows of 7 boxes. On your turn you draw one line between two dots that sit next to each other. When your "
        "line closes the fourth side of a box, the box is yours and you draw again. When all 28 boxes are taken, "
        "the player with the most boxes wins. You have 10 seconds for each turn; the frame round your seat "
        "shows the time left, and when it runs out the turn passes on.\n\n"
        "1) Play now\n"
        "Tap the SYSTEM PLAYER table to play against the computer on your phone. It is free: no chips are paid "
        "and none are won, so its pot stays at 0. The computer always draws the first line. When a game ends, a "
        "banner shows who won and the score, and a new game starts by itself after a few seconds.\n\n"
        "2) 1000$ Table\n"
        "Tap a MULTI-PLAYER table to play online against other people. Choose 2 or 4 players and tap Play. You "
        "need more than 999 chips to sit here. The game joins a room that is waiting for players, or opens a new "
        "one and waits for others to join; if nobody comes for a while, a computer player takes the empty seat. "
        "When the game starts, every player pays the entry fee of 1000 chips into the pot. If you join a room "
        "while a game is already being played, you watch it and play from the next game on. The players take "
        "turns in the order the server gives, 10 seconds each. A player who lets two turns run out is removed "
        "from the room and loses the fee. When all boxes are taken, the player with the most boxes wins and "
        "takes the whole pot; when the boxes are shared equally nobody takes it. The next game starts with the "
        "players who are still in the room. Leaving while a game is running loses your fee, so the game asks "
        "you first.\n\n"
        "3) 2000$ Table\n"
        "This table plays exactly like the 1000$ table, but the entry fee is 2000 chips, so you need more than "
        "1999 chips to sit here and the pot is twice as big. The 10000$ table works the same way with an entry "
        "fee of 10000 chips.\n\n"
        "Out of chips? Spin the DAILY BONUS wheel once a day, or tap FREE CHIPS to watch a short video.";
    return text;
}
