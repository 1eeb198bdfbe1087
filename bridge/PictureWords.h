// The words drawn into the pictures (button labels, headings, banners, the privacy notice) and
// the few a label shows, in the sixteen languages of the message table and in its row order.
// assetgen draws every picture
// that carries words once per language from this table; the game loads them through the picture
// language (bridge/Language.h). Header only, so the art tool reads the same table without the
// game's libraries.
//
// One thing, one term: a group name, "more games", "restart" or the hint is the same word in
// every picture, and the same word the messages of ex_cLangDesc use for it.
#pragma once

#include "bridge/Language.h"

// Each value is a column of kPictureWords. No enumerator is given a number, so they run from
// kWordOk = 0 to kWordFull = 65 as written here, and every language row must list its texts in the
// same order. A word inserted in the middle moves all later columns: placed after kWordBest (37)
// it becomes 38 and kWordMenu becomes 39, so each of the sixteen rows needs its new text between
// those two. The enum has no name, and its values pass as plain int to wordText.
enum : int {
  // Columns 0 to 6. The group names return inside other cells: kWordHard in kWordStarsOpenHard and
  // kWordHardUnlocked, kWordMaster in the two matching Master cells. The table does not build one
  // from the other, each cell is a finished text, so renaming a group in one language means
  // editing three cells of its row, as with SCHWER in German. Spanish has ACEPTAR for kWordOk but
  // ACEPTO for kWordAgree, so the plain confirmation and the consent differ.
  kWordOk, kWordEasy, kWordNormal, kWordHard, kWordMaster, kWordExtra, kWordOnline,
  // Columns 7 to 11. kWordEarnedWithStars is a fragment whose noun is not in the cell: French
  // gagnées, Italian ottenues in form ottenute, and Portuguese ganhos take the gender and plural
  // of cartes, mappe and mapas, the extra maps. Changing the term for a map in one of these
  // languages can therefore change this cell too, although no word for a map occurs in it.
  // kWordOneOnOne likewise only describes, as a duel or race of one against one.
  kWordEarnedWithStars, kWordOneOnOne, kWordAchievements, kWordLeaderboards, kWordMoreGames,
  // Columns 12 to 17. kWordOurPage and the sentence kWordVisitOurPage must call the page by the
  // same name within a row, since a reader has to match the two: 공식 페이지 stands in both Korean
  // cells, fanpage in both Vietnamese ones. kWordOnlineMatch and the sentence kWordExtraByDays are
  // tied in the same way, there with a plural or another ending where the language needs it:
  // PARTIDA EN LÍNEA becomes partidas en línea.
  kWordShare, kWordVideo, kWordOurPage, kWordOnlineMatch, kWordPlayFriend, kWordInvitations,
  // Columns 18 to 23. Signing out and quitting need clearly different words, because the sign-out
  // word can also mean to leave: Portuguese has SAIR and Italian ESCI for kWordSignOut, while
  // kWordQuit is FECHAR and CHIUDI, to close. kWordStay is not translated literally: thirteen rows
  // say cancel, Japanese says back (戻る), and only English and Thai say stay. Judge a new
  // translation by its place beside kWordQuit, not by the enumerator's name.
  kWordSignIn, kWordSignOut, kWordRateGame, kWordQuit, kWordStay, kWordStarsOpenHard,
  // Columns 24 to 28. kWordPlusOneHint holds number and noun together, as their order differs:
  // Korean writes 힌트 +1, English +1 HINT. The amount is fixed text, and kWordHintDaily speaks of
  // one hint as well, so a daily gift of two would mean rewriting sentences. kWordExtraMap names
  // one map, kWordExtra the group. Korean, Japanese, Thai, Vietnamese, Hindi and both Chinese rows
  // use one text for the two, but Russian has the plural ДОП. КАРТЫ for the group and the singular
  // ДОП. КАРТА here, so neither column can replace the other.
  kWordStarsOpenMaster, kWordDailyReward, kWordPlusOneHint, kWordGet, kWordExtraMap,
  // Columns 29 to 33. Sound has one finished text per state, 30 for on and 31 for off, because the
  // state is not worded alike everywhere: French has SON ACTIVÉ and SON COUPÉ, Spanish SONIDO SÍ
  // and SONIDO NO. kWordPrivacy is quoted by kWordConsentText, which sends the reader to the
  // options and this word, so within a row the two must agree apart from case: DATENSCHUTZ here,
  // Datenschutz in the German notice. kWordYourPrivacy (57) is a text of its own and may use
  // another word, as Privatsphäre does.
  kWordNewExtraMap, kWordSoundOn, kWordSoundOff, kWordPrivacy, kWordHowToOpenExtra,
  // Columns 34 to 39. kWordExtraByStars has the number 20 written into every row, with no
  // placeholder, and wordText hands a cell out as it stands. By this sentence 40 earned stars open
  // two extra maps; a different step would take sixteen edits here. kWordMoves and kWordBest are
  // captions without a number: Russian ХОДЫ is the bare plural, not the form that follows a count
  // such as 5 (ходов), so the cell cannot be joined with a figure into a phrase.
  kWordExtraByStars, kWordExtraByDays, kWordMoves, kWordBest, kWordMenu, kWordRestart,
  // Columns 40 to 46. kWordCleared ends with an exclamation mark in every row and kWordClearBadge
  // has none; swapping them would pass the compile-time check, since both are non-empty. The badge
  // cannot be made by cutting the last character off column 42: Thai shortens ผ่านด่าน! to ผ่าน
  // and Hindi पूरा हुआ! to पूरा, Spanish opens with a mark as well, and French has a no-break
  // space before it.
  kWordContinue, kWordNext, kWordCleared, kWordClearBadge, kWordYes, kWordNo, kWordHardUnlocked,
  // Columns 47 to 51. The unlock texts exist once per group because the verb can follow the
  // group's name: Russian has СЛОЖНО ОТКРЫТО! but МАСТЕР ОТКРЫТ!. kWordVisitOurPage promises a
  // refill up to five for one visit, and kWordHintRefill a new hint 5 minutes after the hints run
  // out, so a player with one hint left is promised nothing by it. The cap is a digit in some rows
  // and a word in others (Korean 5개, German fünf), so a search for the digit misses cells.
  kWordMasterUnlocked, kWordFreeHints, kWordVisitOurPage, kWordHowToGetHints, kWordHintRefill,
  // Columns 52 to 57. kWordHintMax states the cap of five a second time; it and kWordVisitOurPage
  // (49) must give the same number, or the player reads of two limits. kWordYouWin ends with an
  // exclamation mark in all sixteen rows and kWordYouLose in none. kWordExtraMapOpened (56) and
  // kWordNewExtraMap (29) both announce an extra map but are separate texts, one saying opened and
  // the other new, so a change of the term for such a map has to reach both.
  kWordHintDaily, kWordHintMax, kWordYouWin, kWordYouLose, kWordExtraMapOpened, kWordYourPrivacy,
  // Columns 58 to 62. The two long texts describe what the game does: kWordConsentText names the
  // advertising ID and usage data and tells where consent can be withdrawn, kWordWithdrawText says
  // that the game closes now and asks again at its next start. If that behaviour changes, every
  // row must change with it. Each is written as several adjacent literals that the compiler joins
  // into one cell. In languages that put spaces between words, a piece that ends between two words
  // needs its own trailing space; the Chinese and Japanese pieces join without one.
  kWordWithdrawConsent, kWordConsentText, kWordWithdrawText, kWordAgreeAndPlay, kWordAgree,
  // Columns 63 and 64. kWordDisagree answers the same question as kWordAgree, so the two should
  // stay a matching pair within a row, as ZUSTIMMEN and ABLEHNEN do. kWordLearnMore ends with a
  // space and the mark › in all sixteen rows. The mark belongs to the text: a font used for this
  // word needs that character besides the letters of the language, and whatever draws the word
  // must not add an arrow of its own.
  kWordDisagree, kWordLearnMore,
  // Not drawn but shown by a label: the hint count when it is full.
  kWordFull,
  // The number of columns, 66, and not a word. As the last enumerator it grows by itself when a
  // word is added before it, and with it the row length of kPictureWords, the inner loop of
  // everyWordHasEveryLanguage and the upper bound in wordText, which answers an empty text from
  // this value on. A word added after it would get 67 and lie outside the table. A new word placed
  // directly before it leaves the existing numbers alone, and its text goes at the end of each
  // row, after the one for kWordFull.
  kWordCount
};

inline constexpr const char* kPictureWords[kLanguageCount][kWordCount] = {
    // 0 Korean
    {
        "확인", "쉬움", "보통", "어려움", "마스터", "추가 맵", "온라인",
        "별로 획득", "1대1 대결", "업적", "순위표", "더 많은 게임",
        "공유", "동영상", "공식 페이지", "온라인 대전", "친구와 대전", "받은 초대",
        "로그인", "로그아웃", "게임 평가하기", "종료", "취소", "별을 모으면 어려움 단계가 열려요",
        "별을 모으면 마스터 단계가 열려요", "출석 보상", "힌트 +1", "받기!", "추가 맵",
        "새 추가 맵!", "사운드 켜짐", "사운드 꺼짐", "개인정보", "추가 맵 여는 방법",
        "별 20개를 모을 때마다 새 추가 맵이 열려요.",
        "매일 출석하고 온라인 대전에서 이기면 더 많이 열려요.",
        "이동", "최고", "메뉴", "재시작",
        "계속하기", "다음", "클리어!", "클리어", "예", "아니요", "어려움 열림!",
        "마스터 열림!", "무료 힌트!", "공식 페이지를 한 번 방문하면 힌트가 5개까지 채워져요.",
        "힌트 얻는 방법", "힌트를 다 쓰면 5분 뒤에 새 힌트가 생겨요.",
        "매일 출석하면 힌트를 하나 더 받아요.", "힌트는 한 번에 5개까지 가질 수 있어요.",
        "승리!", "패배", "추가 맵 열림!", "개인정보 보호",
        "동의 철회",
        "저희와 광고 파트너는 광고를 보여 드리고 게임 이용 방식을 알아보기 위해 기기의 광고 ID와 "
        "이용 데이터를 사용합니다. 동의하시면 맞춤형 광고가 표시됩니다. 동의는 언제든지 옵션의 "
        "개인정보에서 철회할 수 있습니다.",
        "동의를 철회하면 맞춤형 광고가 더 이상 표시되지 않습니다. 게임은 지금 종료되며 다음에 "
        "시작할 때 다시 선택을 여쭙니다. 동의를 철회하시겠습니까?",
        "동의하고 시작", "동의",
        "거부", "자세히 보기 ›",
        "가득",
    },
    // 1 English
    {
        "OK", "EASY", "NORMAL", "HARD", "MASTER", "EXTRA", "ONLINE",
        "earned with stars", "1 vs 1 race", "ACHIEVEMENTS", "LEADERBOARDS", "MORE GAMES",
        "SHARE", "VIDEO", "OUR PAGE", "ONLINE MATCH", "PLAY A FRIEND", "INVITATIONS",
        "SIGN IN", "SIGN OUT", "RATE THIS GAME", "QUIT", "STAY", "Stars open HARD levels",
        "Stars open MASTER levels", "DAILY REWARD", "+1 HINT", "GET!", "EXTRA MAP",
        "NEW EXTRA MAP!", "SOUND ON", "SOUND OFF", "PRIVACY", "How to open extra maps",
        "Every 20 stars you earn opens a new extra map.",
        "Check in every day and win online matches to open even more.",
        "MOVES", "BEST", "MENU", "RETRY",
        "CONTINUE", "NEXT", "CLEAR!", "CLEAR", "YES", "NO", "HARD UNLOCKED!",
        "MASTER UNLOCKED!", "Free hints!", "Visit our page once and your hints are filled up to five.",
        "How to get hints", "A new hint arrives 5 minutes after you run out.",
        "Check in every day for one more hint.", "You can keep up to five hints at once.",
        "YOU WIN!", "YOU LOSE", "EXTRA MAP OPENED!", "Your privacy",
        "Withdraw consent",
        "We and our ad partners use your device's advertising ID and usage data to show ads and "
        "to see how the game is played. With your consent the ads can be personalised. You can "
        "withdraw your consent at any time under Options, Privacy.",
        "If you withdraw your consent, no more personalised ads are shown. The game closes now and "
        "asks for your choice again the next time it starts. Withdraw your consent?",
        "AGREE AND PLAY", "AGREE",
        "DISAGREE", "Learn more ›",
        "Full",
    },
    // 2 Japanese
    {
        "OK", "かんたん", "ふつう", "むずかしい", "マスター", "追加マップ", "オンライン",
        "スターで獲得", "1対1の対戦", "実績", "ランキング", "他のゲーム",
        "シェア", "動画", "公式ページ", "オンライン対戦", "フレンド対戦", "招待状",
        "ログイン", "ログアウト", "ゲームを評価", "終了", "戻る", "スターを集めて「むずかしい」を開放",
        "スターを集めて「マスター」を開放", "デイリーボーナス", "ヒント+1", "受け取る!", "追加マップ",
        "新しい追加マップ!", "サウンド ON", "サウンド OFF", "プライバシー", "追加マップの開放方法",
        "スター20個ごとに新しい追加マップが開放されます。",
        "毎日プレイしてオンライン対戦に勝つと、さらに開放されます。",
        "手数", "ベスト", "メニュー", "リスタート",
        "続ける", "次へ", "クリア!", "クリア", "はい", "いいえ", "むずかしい開放!",
        "マスター開放!", "無料ヒント!", "公式ページを一度訪れると、ヒントが5個まで補充されます。",
        "ヒントの入手方法", "ヒントを使い切ると、5分後に新しいヒントが届きます。",
        "毎日プレイするとヒントが1個もらえます。", "ヒントは一度に5個まで持てます。",
        "勝利!", "敗北", "追加マップ開放!", "プライバシーについて",
        "同意の撤回",
        "当社と広告パートナーは、広告の表示とゲームの利用状況の把握のために、端末の広告IDと利用"
        "データを使用します。同意いただくと、広告がパーソナライズされます。同意はいつでもオプション"
        "の「プライバシー」から撤回できます。",
        "同意を撤回すると、パーソナライズ広告は表示されなくなります。ゲームは今すぐ終了し、次回の"
        "起動時に改めて選択をお願いします。同意を撤回しますか？",
        "同意してプレイ", "同意する",
        "同意しない", "詳しく見る ›",
        "満タン",
    },
    // 3 Chinese, traditional
    {
        "確定", "簡單", "普通", "困難", "大師", "額外地圖", "線上",
        "用星星獲得", "1對1對戰", "成就", "排行榜", "更多遊戲",
        "分享", "影片", "官方專頁", "線上對戰", "與好友對戰", "邀請",
        "登入", "登出", "為遊戲評分", "結束", "取消", "收集星星即可開啟困難關卡",
        "收集星星即可開啟大師關卡", "每日獎勵", "提示 +1", "領取!", "額外地圖",
        "新的額外地圖!", "音效：開", "音效：關", "隱私權", "如何開啟額外地圖",
        "每獲得20顆星星，就會開啟一張新的額外地圖。",
        "每天來玩並贏得線上對戰，可開啟更多地圖。",
        "步數", "最佳", "主頁", "重新開始",
        "繼續", "下一關", "過關!", "過關", "是", "否", "困難已開啟!",
        "大師已開啟!", "免費提示!", "造訪官方專頁一次，提示就會補滿到5個。",
        "如何獲得提示", "提示用完後，5分鐘會送來一個新提示。",
        "每天來玩可多得一個提示。", "提示最多可同時持有5個。",
        "你贏了!", "你輸了", "額外地圖已開啟!", "您的隱私",
        "撤回同意",
        "我們和廣告合作夥伴會使用您裝置的廣告ID和使用資料來顯示廣告，並了解遊戲的使用情形。經您"
        "同意後，廣告將依您的喜好個人化。您可以隨時在「選項」的「隱私權」中撤回同意。",
        "撤回同意後，將不再顯示個人化廣告。遊戲會立即關閉，並在下次啟動時再次詢問您的選擇。要撤回"
        "同意嗎？",
        "同意並開始", "同意",
        "不同意", "了解更多 ›",
        "已滿",
    },
    // 4 Spanish
    {
        "ACEPTAR", "FÁCIL", "NORMAL", "DIFÍCIL", "MAESTRO", "EXTRA", "EN LÍNEA",
        "se ganan con estrellas", "duelo 1 contra 1", "LOGROS", "CLASIFICACIÓN", "MÁS JUEGOS",
        "COMPARTIR", "VÍDEO", "NUESTRA PÁGINA", "PARTIDA EN LÍNEA", "JUGAR CON UN AMIGO", "INVITACIONES",
        "INICIAR SESIÓN", "CERRAR SESIÓN", "EVALUAR EL JUEGO", "CERRAR", "CANCELAR",
        "Consigue estrellas para abrir DIFÍCIL",
        "Consigue estrellas para abrir MAESTRO", "PREMIO DIARIO", "+1 PISTA", "¡RECOGER!", "MAPA EXTRA",
        "¡NUEVO MAPA EXTRA!", "SONIDO SÍ", "SONIDO NO", "PRIVACIDAD", "Cómo abrir mapas extra",
        "Cada 20 estrellas que ganas abren un nuevo mapa extra.",
        "Entra cada día y gana partidas en línea para abrir aún más.",
        "MOVIMIENTOS", "MEJOR", "MENÚ", "REINICIAR",
        "CONTINUAR", "SIGUIENTE", "¡SUPERADO!", "SUPERADO", "SÍ", "NO", "¡DIFÍCIL DESBLOQUEADO!",
        "¡MAESTRO DESBLOQUEADO!", "¡Pistas gratis!",
        "Visita nuestra página una vez y tus pistas se llenan hasta cinco.",
        "Cómo conseguir pistas", "Llega una pista nueva 5 minutos después de quedarte sin ellas.",
        "Entra cada día para una pista más.", "Puedes guardar hasta cinco pistas a la vez.",
        "¡GANASTE!", "PERDISTE", "¡MAPA EXTRA ABIERTO!", "Tu privacidad",
        "Retirar el consentimiento",
        "Nosotros y nuestros socios publicitarios usamos el ID de publicidad de tu dispositivo y datos "
        "de uso para mostrar anuncios y ver cómo se juega. Con tu consentimiento, los anuncios pueden "
        "personalizarse. Puedes retirar tu consentimiento en cualquier momento en Opciones, Privacidad.",
        "Si retiras tu consentimiento, ya no se mostrarán anuncios personalizados. El juego se cierra "
        "ahora y te volverá a preguntar la próxima vez que se inicie. ¿Retirar tu consentimiento?",
        "ACEPTAR Y JUGAR", "ACEPTO",
        "NO ACEPTO", "Más información ›",
        "Lleno",
    },
    // 5 Russian
    {
        "ОК", "ЛЕГКО", "НОРМАЛЬНО", "СЛОЖНО", "МАСТЕР", "ДОП. КАРТЫ", "ОНЛАЙН",
        "за звёзды", "дуэль 1 на 1", "ДОСТИЖЕНИЯ", "РЕЙТИНГ", "ДРУГИЕ ИГРЫ",
        "ПОДЕЛИТЬСЯ", "ВИДЕО", "НАША СТРАНИЦА", "ОНЛАЙН-МАТЧ", "ИГРА С ДРУГОМ", "ПРИГЛАШЕНИЯ",
        "ВОЙТИ", "ВЫЙТИ", "ОЦЕНИТЬ ИГРУ", "ЗАКРЫТЬ", "ОТМЕНА", "Звёзды открывают уровни СЛОЖНО",
        "Звёзды открывают уровни МАСТЕР", "НАГРАДА ДНЯ", "+1 ПОДСКАЗКА", "ЗАБРАТЬ!", "ДОП. КАРТА",
        "НОВАЯ ДОП. КАРТА!", "ЗВУК ВКЛ.", "ЗВУК ВЫКЛ.", "КОНФИДЕНЦИАЛЬНОСТЬ", "Как открыть доп. карты",
        "Каждые 20 звёзд открывают новую доп. карту.",
        "Заходите каждый день и побеждайте в онлайн-матчах, чтобы открыть ещё больше.",
        "ХОДЫ", "РЕКОРД", "МЕНЮ", "ЗАНОВО",
        "ПРОДОЛЖИТЬ", "ДАЛЕЕ", "ПРОЙДЕНО!", "ПРОЙДЕНО", "ДА", "НЕТ", "СЛОЖНО ОТКРЫТО!",
        "МАСТЕР ОТКРЫТ!", "Бесплатные подсказки!",
        "Зайдите на нашу страницу один раз, и подсказок снова станет пять.",
        "Как получить подсказки", "Новая подсказка приходит через 5 минут после того, как они закончились.",
        "Заходите каждый день — получите ещё одну подсказку.", "Можно держать до пяти подсказок сразу.",
        "ПОБЕДА!", "ПОРАЖЕНИЕ", "ДОП. КАРТА ОТКРЫТА!", "Ваша конфиденциальность",
        "Отозвать согласие",
        "Мы и наши рекламные партнёры используем рекламный идентификатор устройства и данные об "
        "использовании, чтобы показывать рекламу и понимать, как играют в игру. С вашего согласия "
        "реклама может быть персонализированной. Отозвать согласие можно в любое время в разделе "
        "Настройки, Конфиденциальность.",
        "Если вы отзовёте согласие, персонализированная реклама больше не будет показываться. Игра "
        "сейчас закроется и при следующем запуске снова спросит о вашем выборе. Отозвать согласие?",
        "ПРИНЯТЬ И ИГРАТЬ", "ПРИНЯТЬ",
        "ОТКЛОНИТЬ", "Подробнее ›",
        "Макс.",
    },
    // 6 Portuguese
    {
        "OK", "FÁCIL", "NORMAL", "DIFÍCIL", "MESTRE", "EXTRA", "ONLINE",
        "ganhos com estrelas", "duelo 1 contra 1", "CONQUISTAS", "CLASSIFICAÇÃO", "MAIS JOGOS",
        "COMPARTILHAR", "VÍDEO", "NOSSA PÁGINA", "PARTIDA ONLINE", "JOGAR COM AMIGO", "CONVITES",
        "ENTRAR", "SAIR", "AVALIAR O JOGO", "FECHAR", "CANCELAR", "Estrelas abrem os níveis DIFÍCIL",
        "Estrelas abrem os níveis MESTRE", "PRÊMIO DIÁRIO", "+1 DICA", "PEGAR!", "MAPA EXTRA",
        "NOVO MAPA EXTRA!", "SOM LIGADO", "SOM DESLIGADO", "PRIVACIDADE", "Como abrir mapas extras",
        "A cada 20 estrelas que você ganha, abre um novo mapa extra.",
        "Jogue todo dia e vença partidas online para abrir ainda mais.",
        "JOGADAS", "RECORDE", "MENU", "REINICIAR",
        "CONTINUAR", "PRÓXIMO", "CONCLUÍDO!", "CONCLUÍDO", "SIM", "NÃO", "DIFÍCIL LIBERADO!",
        "MESTRE LIBERADO!", "Dicas grátis!", "Visite nossa página uma vez e suas dicas voltam a cinco.",
        "Como ganhar dicas", "Uma nova dica chega 5 minutos depois que elas acabam.",
        "Jogue todo dia para ganhar mais uma dica.", "Você pode ter até cinco dicas de uma vez.",
        "VOCÊ VENCEU!", "VOCÊ PERDEU", "MAPA EXTRA ABERTO!", "Sua privacidade",
        "Retirar consentimento",
        "Nós e nossos parceiros de anúncios usamos o ID de publicidade do seu aparelho e dados de uso "
        "para mostrar anúncios e entender como o jogo é jogado. Com o seu consentimento, os anúncios "
        "podem ser personalizados. Você pode retirar o consentimento a qualquer momento em Opções, "
        "Privacidade.",
        "Se você retirar o consentimento, não serão mais exibidos anúncios personalizados. O jogo fecha "
        "agora e pergunta sua escolha de novo na próxima vez que iniciar. Retirar o consentimento?",
        "ACEITAR E JOGAR", "ACEITAR",
        "RECUSAR", "Saiba mais ›",
        "Cheio",
    },
    // 7 French
    {
        "OK", "FACILE", "NORMAL", "DIFFICILE", "MAÎTRE", "EXTRA", "EN LIGNE",
        "gagnées avec des étoiles", "duel 1 contre 1", "SUCCÈS", "CLASSEMENT", "AUTRES JEUX",
        "PARTAGER", "VIDÉO", "NOTRE PAGE", "MATCH EN LIGNE", "JOUER AVEC UN AMI", "INVITATIONS",
        "CONNEXION", "DÉCONNEXION", "NOTER LE JEU", "FERMER", "ANNULER",
        "Les étoiles ouvrent les niveaux DIFFICILE",
        "Les étoiles ouvrent les niveaux MAÎTRE", "RÉCOMPENSE DU JOUR", "+1 INDICE", "PRENDRE\u00a0!",
        "CARTE EXTRA", "NOUVELLE CARTE EXTRA\u00a0!", "SON ACTIVÉ", "SON COUPÉ", "CONFIDENTIALITÉ",
        "Comment ouvrir des cartes extra",
        "Toutes les 20 étoiles gagnées, une nouvelle carte extra s'ouvre.",
        "Jouez chaque jour et gagnez des matchs en ligne pour en ouvrir encore plus.",
        "COUPS", "RECORD", "MENU", "REDÉMARRER",
        "CONTINUER", "SUIVANT", "RÉUSSI\u00a0!", "RÉUSSI", "OUI", "NON", "DIFFICILE DÉBLOQUÉ\u00a0!",
        "MAÎTRE DÉBLOQUÉ\u00a0!", "Indices gratuits\u00a0!",
        "Visitez notre page une fois et vos indices remontent à cinq.",
        "Comment obtenir des indices", "Un nouvel indice arrive 5 minutes après le dernier utilisé.",
        "Jouez chaque jour pour un indice de plus.", "Vous pouvez garder jusqu'à cinq indices à la fois.",
        "VICTOIRE\u00a0!", "DÉFAITE", "CARTE EXTRA OUVERTE\u00a0!", "Votre vie privée",
        "Retirer le consentement",
        "Nos partenaires publicitaires et nous utilisons l'identifiant publicitaire de votre appareil et "
        "des données d'utilisation pour afficher des publicités et voir comment le jeu est utilisé. Avec "
        "votre consentement, les publicités peuvent être personnalisées. Vous pouvez retirer votre "
        "consentement à tout moment dans Options, Confidentialité.",
        "Si vous retirez votre consentement, les publicités personnalisées ne sont plus affichées. Le "
        "jeu se ferme maintenant et vous redemandera votre choix au prochain démarrage. Retirer votre "
        "consentement\u00a0?",
        "ACCEPTER ET JOUER", "ACCEPTER",
        "REFUSER", "En savoir plus ›",
        "Plein",
    },
    // 8 German
    {
        "OK", "LEICHT", "NORMAL", "SCHWER", "MEISTER", "EXTRA", "ONLINE",
        "mit Sternen verdient", "Duell 1 gegen 1", "ERFOLGE", "BESTENLISTE", "MEHR SPIELE",
        "TEILEN", "VIDEO", "UNSERE SEITE", "ONLINE-MATCH", "GEGEN FREUNDE", "EINLADUNGEN",
        "ANMELDEN", "ABMELDEN", "SPIEL BEWERTEN", "SCHLIESSEN", "ABBRECHEN",
        "Sterne öffnen die SCHWER-Level",
        "Sterne öffnen die MEISTER-Level", "TAGESBONUS", "+1 TIPP", "HOLEN!", "EXTRA-KARTE",
        "NEUE EXTRA-KARTE!", "TON AN", "TON AUS", "DATENSCHUTZ", "So öffnest du Extra-Karten",
        "Alle 20 Sterne, die du sammelst, öffnen eine neue Extra-Karte.",
        "Spiele jeden Tag und gewinne Online-Matches, um noch mehr zu öffnen.",
        "ZÜGE", "BESTWERT", "MENÜ", "NEUSTART",
        "WEITERSPIELEN", "NÄCHSTES", "GESCHAFFT!", "GESCHAFFT", "JA", "NEIN", "SCHWER FREIGESCHALTET!",
        "MEISTER FREIGESCHALTET!", "Gratis-Tipps!",
        "Besuche einmal unsere Seite und deine Tipps werden auf fünf aufgefüllt.",
        "So bekommst du Tipps", "5 Minuten, nachdem du keine Tipps mehr hast, kommt ein neuer.",
        "Spiele jeden Tag für einen Tipp mehr.", "Du kannst bis zu fünf Tipps auf einmal haben.",
        "GEWONNEN!", "VERLOREN", "EXTRA-KARTE GEÖFFNET!", "Deine Privatsphäre",
        "Einwilligung widerrufen",
        "Wir und unsere Werbepartner nutzen die Werbe-ID deines Geräts und Nutzungsdaten, um Werbung "
        "zu zeigen und zu sehen, wie das Spiel gespielt wird. Mit deiner Einwilligung kann die Werbung "
        "personalisiert werden. Du kannst deine Einwilligung jederzeit unter Optionen, Datenschutz "
        "widerrufen.",
        "Wenn du deine Einwilligung widerrufst, wird keine personalisierte Werbung mehr gezeigt. Das "
        "Spiel wird jetzt geschlossen und fragt beim nächsten Start erneut nach deiner Wahl. "
        "Einwilligung widerrufen?",
        "ZUSTIMMEN UND SPIELEN", "ZUSTIMMEN",
        "ABLEHNEN", "Mehr erfahren ›",
        "Voll",
    },
    // 9 Chinese, simplified
    {
        "确定", "简单", "普通", "困难", "大师", "额外地图", "在线",
        "用星星获得", "1对1对战", "成就", "排行榜", "更多游戏",
        "分享", "视频", "官方页面", "在线对战", "与好友对战", "邀请",
        "登录", "退出登录", "为游戏评分", "结束", "取消", "收集星星即可开启困难关卡",
        "收集星星即可开启大师关卡", "每日奖励", "提示 +1", "领取!", "额外地图",
        "新的额外地图!", "音效：开", "音效：关", "隐私", "如何开启额外地图",
        "每获得20颗星星，就会开启一张新的额外地图。",
        "每天来玩并赢得在线对战，可开启更多地图。",
        "步数", "最佳", "主页", "重新开始",
        "继续", "下一关", "过关!", "过关", "是", "否", "困难已开启!",
        "大师已开启!", "免费提示!", "访问官方页面一次，提示就会补满到5个。",
        "如何获得提示", "提示用完后，5分钟会送来一个新提示。",
        "每天来玩可多得一个提示。", "提示最多可同时持有5个。",
        "你赢了!", "你输了", "额外地图已开启!", "您的隐私",
        "撤回同意",
        "我们和广告合作伙伴会使用您设备的广告ID和使用数据来展示广告，并了解游戏的使用情况。经您"
        "同意后，广告将根据您的喜好个性化。您可以随时在“选项”的“隐私”中撤回同意。",
        "撤回同意后，将不再展示个性化广告。游戏会立即关闭，并在下次启动时再次询问您的选择。要撤回"
        "同意吗？",
        "同意并开始", "同意",
        "不同意", "了解更多 ›",
        "已满",
    },
    // 10 Italian
    {
        "OK", "FACILE", "NORMALE", "DIFFICILE", "MAESTRO", "EXTRA", "ONLINE",
        "ottenute con le stelle", "sfida 1 contro 1", "OBIETTIVI", "CLASSIFICHE", "ALTRI GIOCHI",
        "CONDIVIDI", "VIDEO", "NOSTRA PAGINA", "PARTITA ONLINE", "GIOCA CON UN AMICO", "INVITI",
        "ACCEDI", "ESCI", "VALUTA IL GIOCO", "CHIUDI", "ANNULLA", "Le stelle aprono i livelli DIFFICILE",
        "Le stelle aprono i livelli MAESTRO", "PREMIO DEL GIORNO", "+1 AIUTO", "PRENDI!", "MAPPA EXTRA",
        "NUOVA MAPPA EXTRA!", "AUDIO SÌ", "AUDIO NO", "PRIVACY", "Come aprire le mappe extra",
        "Ogni 20 stelle guadagnate si apre una nuova mappa extra.",
        "Gioca ogni giorno e vinci partite online per aprirne ancora di più.",
        "MOSSE", "RECORD", "MENU", "RICOMINCIA",
        "CONTINUA", "AVANTI", "SUPERATO!", "SUPERATO", "SÌ", "NO", "DIFFICILE SBLOCCATO!",
        "MAESTRO SBLOCCATO!", "Aiuti gratis!",
        "Visita la nostra pagina una volta e i tuoi aiuti tornano a cinque.",
        "Come ottenere aiuti", "Un nuovo aiuto arriva 5 minuti dopo che li hai finiti.",
        "Gioca ogni giorno per un aiuto in più.", "Puoi tenere fino a cinque aiuti alla volta.",
        "HAI VINTO!", "HAI PERSO", "MAPPA EXTRA APERTA!", "La tua privacy",
        "Revoca il consenso",
        "Noi e i nostri partner pubblicitari usiamo l'ID pubblicità del tuo dispositivo e i dati di "
        "utilizzo per mostrare annunci e capire come si gioca. Con il tuo consenso gli annunci possono "
        "essere personalizzati. Puoi revocare il consenso in qualsiasi momento in Opzioni, Privacy.",
        "Se revochi il consenso, non verranno più mostrati annunci personalizzati. Il gioco si chiude "
        "ora e ti chiederà di nuovo la tua scelta al prossimo avvio. Revocare il consenso?",
        "ACCETTA E GIOCA", "ACCETTO",
        "RIFIUTO", "Scopri di più ›",
        "Pieno",
    },
    // 11 Thai
    {
        "ตกลง", "ง่าย", "ปกติ", "ยาก", "เซียน", "แผนที่พิเศษ", "ออนไลน์",
        "ได้จากดาว", "ดวล 1 ต่อ 1", "ความสำเร็จ", "อันดับ", "เกมอื่นๆ",
        "แชร์", "วิดีโอ", "เพจของเรา", "แข่งออนไลน์", "เล่นกับเพื่อน", "คำเชิญ",
        "ลงชื่อเข้าใช้", "ออกจากระบบ", "ให้คะแนนเกม", "ปิดเกม", "อยู่ต่อ", "สะสมดาวเพื่อเปิดด่านยาก",
        "สะสมดาวเพื่อเปิดด่านเซียน", "รางวัลประจำวัน", "+1 คำใบ้", "รับเลย!", "แผนที่พิเศษ",
        "แผนที่พิเศษใหม่!", "เสียง: เปิด", "เสียง: ปิด", "ความเป็นส่วนตัว", "วิธีเปิดแผนที่พิเศษ",
        "ทุก 20 ดาวที่ได้รับ จะเปิดแผนที่พิเศษใหม่หนึ่งแผ่น",
        "เข้าเล่นทุกวันและชนะการแข่งออนไลน์ เพื่อเปิดเพิ่มอีก",
        "การเดิน", "ดีที่สุด", "เมนู", "เริ่มใหม่",
        "เล่นต่อ", "ถัดไป", "ผ่านด่าน!", "ผ่าน", "ใช่", "ไม่", "ปลดล็อกด่านยาก!",
        "ปลดล็อกด่านเซียน!", "คำใบ้ฟรี!", "เข้าชมเพจของเราหนึ่งครั้ง คำใบ้จะเติมเต็มเป็นห้า",
        "วิธีรับคำใบ้", "เมื่อคำใบ้หมด จะได้คำใบ้ใหม่ใน 5 นาที",
        "เข้าเล่นทุกวัน รับคำใบ้เพิ่มอีกหนึ่ง", "เก็บคำใบ้ได้สูงสุดห้าอันพร้อมกัน",
        "คุณชนะ!", "คุณแพ้", "เปิดแผนที่พิเศษแล้ว!", "ความเป็นส่วนตัวของคุณ",
        "ถอนความยินยอม",
        "เราและพันธมิตรด้านโฆษณาใช้รหัสโฆษณาของอุปกรณ์และข้อมูลการใช้งานของคุณ เพื่อแสดงโฆษณาและดูว่า"
        "เกมถูกเล่นอย่างไร เมื่อคุณยินยอม โฆษณาจะปรับให้เหมาะกับคุณ คุณถอนความยินยอมได้ทุกเมื่อที่ "
        "ตัวเลือก > ความเป็นส่วนตัว",
        "หากคุณถอนความยินยอม จะไม่มีโฆษณาที่ปรับให้เหมาะกับคุณอีก เกมจะปิดทันที และจะถามคุณอีกครั้ง"
        "เมื่อเริ่มเกมครั้งถัดไป ต้องการถอนความยินยอมหรือไม่?",
        "ยอมรับและเล่น", "ยอมรับ",
        "ไม่ยอมรับ", "ดูเพิ่มเติม ›",
        "เต็ม",
    },
    // 12 Indonesian
    {
        "OKE", "MUDAH", "NORMAL", "SULIT", "MASTER", "EKSTRA", "ONLINE",
        "didapat dari bintang", "duel 1 lawan 1", "PENCAPAIAN", "PAPAN PERINGKAT", "PERMAINAN LAIN",
        "BAGIKAN", "VIDEO", "HALAMAN KAMI", "TANDING ONLINE", "MAIN DENGAN TEMAN", "UNDANGAN",
        "MASUK", "KELUAR", "NILAI PERMAINAN", "TUTUP", "BATAL", "Kumpulkan bintang untuk membuka SULIT",
        "Kumpulkan bintang untuk membuka MASTER", "HADIAH HARIAN", "+1 PETUNJUK", "AMBIL!", "PETA EKSTRA",
        "PETA EKSTRA BARU!", "SUARA NYALA", "SUARA MATI", "PRIVASI", "Cara membuka peta ekstra",
        "Setiap 20 bintang yang Anda dapat membuka peta ekstra baru.",
        "Main setiap hari dan menangkan tanding online untuk membuka lebih banyak.",
        "LANGKAH", "TERBAIK", "MENU", "MULAI LAGI",
        "LANJUTKAN", "BERIKUTNYA", "SELESAI!", "SELESAI", "YA", "TIDAK", "SULIT TERBUKA!",
        "MASTER TERBUKA!", "Petunjuk gratis!",
        "Kunjungi halaman kami sekali dan petunjuk Anda terisi hingga lima.",
        "Cara mendapat petunjuk", "Petunjuk baru datang 5 menit setelah petunjuk Anda habis.",
        "Main setiap hari untuk satu petunjuk lagi.", "Anda bisa menyimpan hingga lima petunjuk sekaligus.",
        "ANDA MENANG!", "ANDA KALAH", "PETA EKSTRA TERBUKA!", "Privasi Anda",
        "Tarik persetujuan",
        "Kami dan mitra iklan kami memakai ID iklan perangkat Anda dan data penggunaan untuk menampilkan "
        "iklan dan melihat cara permainan dimainkan. Dengan persetujuan Anda, iklan dapat "
        "dipersonalisasi. Anda dapat menarik persetujuan kapan saja di Opsi, Privasi.",
        "Jika Anda menarik persetujuan, iklan yang dipersonalisasi tidak ditampilkan lagi. Permainan "
        "ditutup sekarang dan akan menanyakan pilihan Anda lagi saat dimulai berikutnya. Tarik "
        "persetujuan Anda?",
        "SETUJU DAN MAIN", "SETUJU",
        "TIDAK SETUJU", "Selengkapnya ›",
        "Penuh",
    },
    // 13 Vietnamese
    {
        "OK", "DỄ", "THƯỜNG", "KHÓ", "CAO THỦ", "BẢN ĐỒ THÊM", "TRỰC TUYẾN",
        "nhận bằng sao", "đấu 1 chọi 1", "THÀNH TÍCH", "BẢNG XẾP HẠNG", "TRÒ CHƠI KHÁC",
        "CHIA SẺ", "VIDEO", "FANPAGE", "ĐẤU TRỰC TUYẾN", "CHƠI VỚI BẠN", "LỜI MỜI",
        "ĐĂNG NHẬP", "ĐĂNG XUẤT", "ĐÁNH GIÁ TRÒ CHƠI", "KẾT THÚC", "HỦY", "Thu thập sao để mở cấp KHÓ",
        "Thu thập sao để mở cấp CAO THỦ", "QUÀ HẰNG NGÀY", "+1 GỢI Ý", "NHẬN!", "BẢN ĐỒ THÊM",
        "BẢN ĐỒ THÊM MỚI!", "ÂM THANH: BẬT", "ÂM THANH: TẮT", "QUYỀN RIÊNG TƯ", "Cách mở bản đồ thêm",
        "Cứ mỗi 20 sao bạn nhận được sẽ mở một bản đồ thêm mới.",
        "Vào chơi mỗi ngày và thắng các trận trực tuyến để mở thêm nữa.",
        "NƯỚC ĐI", "TỐT NHẤT", "MENU", "BẮT ĐẦU LẠI",
        "TIẾP TỤC", "TIẾP THEO", "QUA MÀN!", "QUA MÀN", "CÓ", "KHÔNG", "ĐÃ MỞ KHÓ!",
        "ĐÃ MỞ CAO THỦ!", "Gợi ý miễn phí!",
        "Ghé fanpage của chúng tôi một lần, gợi ý của bạn được nạp đầy đến năm.",
        "Cách nhận gợi ý", "Gợi ý mới đến sau 5 phút khi bạn dùng hết.",
        "Vào chơi mỗi ngày để nhận thêm một gợi ý.", "Bạn có thể giữ tối đa năm gợi ý cùng lúc.",
        "BẠN THẮNG!", "BẠN THUA", "ĐÃ MỞ BẢN ĐỒ THÊM!", "Quyền riêng tư của bạn",
        "Rút lại đồng ý",
        "Chúng tôi và các đối tác quảng cáo sử dụng ID quảng cáo của thiết bị và dữ liệu sử dụng để "
        "hiển thị quảng cáo và xem trò chơi được chơi như thế nào. Khi bạn đồng ý, quảng cáo có thể "
        "được cá nhân hóa. Bạn có thể rút lại đồng ý bất cứ lúc nào trong Tùy chọn, Quyền riêng tư.",
        "Nếu bạn rút lại đồng ý, quảng cáo cá nhân hóa sẽ không còn hiển thị. Trò chơi sẽ đóng ngay và "
        "hỏi lại lựa chọn của bạn ở lần khởi động sau. Rút lại đồng ý?",
        "ĐỒNG Ý VÀ CHƠI", "ĐỒNG Ý",
        "KHÔNG ĐỒNG Ý", "Tìm hiểu thêm ›",
        "Đầy",
    },
    // 14 Hindi
    {
        "ठीक है", "आसान", "सामान्य", "कठिन", "मास्टर", "अतिरिक्त मैप", "ऑनलाइन",
        "सितारों से मिलें", "1 बनाम 1 मुकाबला", "उपलब्धियाँ", "लीडरबोर्ड", "और खेल",
        "शेयर करें", "वीडियो", "हमारा पेज", "ऑनलाइन मुकाबला", "दोस्त के साथ खेलें", "निमंत्रण",
        "साइन इन", "साइन आउट", "खेल की समीक्षा करें", "बंद करें", "रद्द करें",
        "सितारे कठिन स्तर खोलते हैं",
        "सितारे मास्टर स्तर खोलते हैं", "रोज़ का इनाम", "+1 संकेत", "लें!", "अतिरिक्त मैप",
        "नया अतिरिक्त मैप!", "आवाज़ चालू", "आवाज़ बंद", "गोपनीयता", "अतिरिक्त मैप कैसे खोलें",
        "हर 20 सितारे जीतने पर एक नया अतिरिक्त मैप खुलता है।",
        "रोज़ खेलें और ऑनलाइन मुकाबले जीतें, और भी मैप खुलेंगे।",
        "चालें", "सर्वश्रेष्ठ", "मेनू", "पुनः आरंभ",
        "जारी रखें", "अगला", "पूरा हुआ!", "पूरा", "हाँ", "नहीं", "कठिन खुल गया!",
        "मास्टर खुल गया!", "मुफ़्त संकेत!", "हमारा पेज एक बार देखें और आपके संकेत पाँच तक भर जाएँगे।",
        "संकेत कैसे पाएँ", "संकेत खत्म होने के 5 मिनट बाद नया संकेत आता है।",
        "रोज़ खेलें और एक और संकेत पाएँ।", "आप एक साथ पाँच संकेत तक रख सकते हैं।",
        "आप जीते!", "आप हारे", "अतिरिक्त मैप खुला!", "आपकी गोपनीयता",
        "सहमति वापस लें",
        "हम और हमारे विज्ञापन साझेदार विज्ञापन दिखाने और खेल कैसे खेला जाता है यह समझने के लिए आपके "
        "डिवाइस की विज्ञापन आईडी और उपयोग डेटा का इस्तेमाल करते हैं। आपकी सहमति से विज्ञापन आपकी "
        "पसंद के अनुसार हो सकते हैं। आप कभी भी विकल्प, गोपनीयता में जाकर सहमति वापस ले सकते हैं।",
        "सहमति वापस लेने पर आपकी पसंद के अनुसार विज्ञापन नहीं दिखेंगे। खेल अभी बंद होगा और अगली बार "
        "शुरू होने पर फिर से आपकी पसंद पूछेगा। सहमति वापस लें?",
        "सहमत हूँ, खेलें", "सहमत",
        "असहमत", "और जानें ›",
        "पूर्ण",
    },
    // 15 Turkish
    {
        "TAMAM", "KOLAY", "NORMAL", "ZOR", "USTA", "EKSTRA", "ÇEVRİMİÇİ",
        "yıldızlarla kazanılır", "1'e 1 düello", "BAŞARIMLAR", "SIRALAMA", "DİĞER OYUNLAR",
        "PAYLAŞ", "VİDEO", "SAYFAMIZ", "ÇEVRİMİÇİ MAÇ", "ARKADAŞLA OYNA", "DAVETLER",
        "GİRİŞ YAP", "ÇIKIŞ YAP", "OYUNU DEĞERLENDİR", "KAPAT", "İPTAL", "Yıldızlar ZOR seviyeleri açar",
        "Yıldızlar USTA seviyeleri açar", "GÜNLÜK ÖDÜL", "+1 İPUCU", "AL!", "EKSTRA HARİTA",
        "YENİ EKSTRA HARİTA!", "SES AÇIK", "SES KAPALI", "GİZLİLİK", "Ekstra haritalar nasıl açılır",
        "Kazandığın her 20 yıldız yeni bir ekstra harita açar.",
        "Her gün oyna ve çevrimiçi maçlar kazanarak daha fazlasını aç.",
        "HAMLE", "EN İYİ", "MENÜ", "YENİDEN BAŞLAT",
        "DEVAM", "SONRAKİ", "GEÇİLDİ!", "GEÇİLDİ", "EVET", "HAYIR", "ZOR AÇILDI!",
        "USTA AÇILDI!", "Ücretsiz ipuçları!", "Sayfamızı bir kez ziyaret et, ipuçların beşe kadar dolsun.",
        "İpucu nasıl alınır", "İpuçların bittikten 5 dakika sonra yeni bir ipucu gelir.",
        "Her gün oyna, bir ipucu daha kazan.", "Aynı anda en fazla beş ipucu tutabilirsin.",
        "KAZANDIN!", "KAYBETTİN", "EKSTRA HARİTA AÇILDI!", "Gizliliğin",
        "Onayı geri çek",
        "Biz ve reklam ortaklarımız, reklam göstermek ve oyunun nasıl oynandığını görmek için cihazının "
        "reklam kimliğini ve kullanım verilerini kullanırız. Onay verirsen reklamlar sana göre "
        "kişiselleştirilebilir. Onayını istediğin zaman Seçenekler, Gizlilik bölümünden geri çekebilirsin.",
        "Onayını geri çekersen artık kişiselleştirilmiş reklam gösterilmez. Oyun şimdi kapanır ve bir "
        "sonraki açılışta seçimini yeniden sorar. Onayını geri çekmek istiyor musun?",
        "KABUL ET VE OYNA", "KABUL ET",
        "REDDET", "Daha fazla bilgi ›",
        "Dolu",
    },
};

// The folder of a language's pictures under the asset folder ("lang/ko/"); English is the base
// and has none. The names are the device codes that select each language.
inline constexpr const char* kPictureLanguageFolder[kLanguageCount] = {
    "lang/ko/", "",         "lang/ja/", "lang/zh_TW/", "lang/es/", "lang/ru/", "lang/pt/", "lang/fr/",
    "lang/de/", "lang/zh_CN/", "lang/it/", "lang/th/", "lang/in/", "lang/vi/", "lang/hi/", "lang/tr/",
};

// A word in the current language (ex_cLanguage), for the labels that show one.
const char* wordText(int word);

// Every word in every language: a missing cell would draw an empty button.
constexpr bool everyWordHasEveryLanguage() {
  // Walks 16 rows of 66 cells, 1056 in all. The null test must come first, because the second test
  // reads the cell's first character, and reading through null is not allowed in a constant
  // expression. The second test finds an empty literal, which is a valid pointer to a text of no
  // length. A row that is one text short fails at w = 65, since the compiler fills the cells left
  // over with null; if a whole row is absent, the rows after it move up and l = 15 fails at w = 0.
  for (int l = 0; l < kLanguageCount; ++l)
    for (int w = 0; w < kWordCount; ++w)
      if (!kPictureWords[l][w] || !kPictureWords[l][w][0]) return false;
  // Reached only when no cell was null or empty. That proves presence, not meaning: two texts in
  // each other's columns, two rows in each other's places, an English text left in another row or
  // a cell holding a single space would all pass. The order within a row has to be compared with
  // the enum by eye, and the order of the rows with the kLang indices, which the number in front
  // of each row's language name repeats.
  return true;
}
// Stops the build of each source file that includes this header while a cell is null or empty, so
// wordText needs no null test of its own and returns at least one character for every valid word.
// A surplus text needs no assertion, as a row with more than 66 initializers does not compile.
// After a new word is added, the build fails until the last of the sixteen rows has it. A
// seventeenth language needs a larger kLanguageCount, which also sizes ex_cLangDesc and
// kPictureLanguageFolder; this check reads neither of those.
static_assert(everyWordHasEveryLanguage(), "a picture word lacks a language");
