/*
 * Supplies two SQL scripts as raw string literals: the table layout of a books database, and a
 * small demo data set that fills it. The schema must run before the demo script, which only
 * inserts rows into its tables. The demo rows are shaped for the command handler. User names are
 * stored upper-case and passwords are digits, because each request line's name and password are
 * upper-cased before they are compared. Tree rows encode nesting by depth alone, so their ord
 * sequence is what places each line under its node.
 */
#include "server/DemoBooks.h"

namespace qdm::server {

// Field lines of the tree: kind 'field' is written after the attribute mark
// (char 16), 'hotkey' after two of them, 'amount' is the mark and "$",
// 'noamount' the bare mark (which clears the amount again), 'null' a line
// the client passes over. The depth is the number of level marks (char 17)
// the line is sent with: attribute lines stand one level below their node.
// A question node's line carries its directives, separated by a lone
// CR (a lone LF would turn into a line break in exchange-directory files).
// The level-1 nodes "{" and "}" are the group marks of the journal: a
// group's brace lines resolve to them.
// Operation paths use the tree's captions joined by "·"; a question pair is
// an empty level, the question and the answer. Field values are listed
// separately and travel with the value mark (char 127) in front.
// Form kinds other than 'text' are computed from the books when asked for.
const char *BooksSchemaSql()
{
    // Keys decide what may repeat: users, accounts and forms allow one row per name or code, and
    // catalog one per kind and code. Operations allow one row per key and seq, so one key can
    // carry several members of a group, and answered holds one answer per id. Definitions have no
    // key, so a user's lines keep their order only through ord. Amount is stored beside
    // has_amount, which tells a kind without an amount apart from a zero amount. accounts.parent
    // defaults to the empty string for top-level accounts.
    return R"sql(
CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE users(name TEXT PRIMARY KEY, password TEXT NOT NULL, access TEXT NOT NULL,
                   full_name TEXT NOT NULL, ord INTEGER NOT NULL);
CREATE TABLE definitions(user TEXT NOT NULL, ord INTEGER NOT NULL, line TEXT NOT NULL);
CREATE TABLE accounts(code TEXT PRIMARY KEY, title TEXT NOT NULL, active INTEGER NOT NULL,
                      parent TEXT NOT NULL DEFAULT '');
CREATE TABLE catalog(kind TEXT NOT NULL, code TEXT NOT NULL, title TEXT NOT NULL,
                     ord INTEGER NOT NULL, PRIMARY KEY(kind, code));
CREATE TABLE tree(ord INTEGER PRIMARY KEY, depth INTEGER NOT NULL, kind TEXT NOT NULL,
                  text TEXT NOT NULL);
CREATE TABLE operations(key TEXT NOT NULL, seq INTEGER NOT NULL, month INTEGER NOT NULL,
                        day INTEGER NOT NULL, position INTEGER NOT NULL, amount REAL NOT NULL,
                        has_amount INTEGER NOT NULL, path TEXT NOT NULL, fields TEXT NOT NULL,
                        comment TEXT NOT NULL, operator TEXT NOT NULL, stamp TEXT NOT NULL,
                        PRIMARY KEY(key, seq));
CREATE TABLE forms(name TEXT PRIMARY KEY, caption TEXT NOT NULL, grp TEXT NOT NULL,
                   ord INTEGER NOT NULL, kind TEXT NOT NULL, body TEXT NOT NULL);
CREATE TABLE answered(id TEXT PRIMARY KEY, answer BLOB NOT NULL, at INTEGER NOT NULL);
)sql";
}

// GUEST's access is 'NO', so the handler lets that login run only 'E', 'I' and 'E YC'; REG and
// IVANOV have full access. A user's definition lines are what 'R USERS' returns for that user, and
// GUEST's single 'F=F' equals the answer the handler gives to a user with none. Account 55 is
// inactive, so the login's chart script skips it, and longer titles such as that of 60 are cut to
// 25 characters there. 60.1 and 60.2 name '60' as parent, their code before the last '.'.
const char *DemoBooksSql()
{
    // In the tree, 'Перемещение товара' gets 'amount' and then 'noamount', so that kind ends with
    // no amount, and question rows hold their directives split by char(13). Field numbers tie
    // operation values to tree fields: '41·60·Т003' fills ДЕБЕТ·1, КРЕДИТ·2 and ТОВАР·3, and Т003
    // is a ТОВАР catalog code. An answered question shows in a path as an empty level, then the
    // question's caption without its '?1' mark and directives, then the chosen code. Form rows of
    // kind 'catalog' name their list in body, so КУДА reuses the СКЛАД list. In KASSA's body, the
    // text after the first '·' of a command such as 'R KARTA·50·' reaches the form as its
    // arguments.
    return R"sql(
INSERT INTO meta VALUES ('year', '2026'), ('server', 'Тевралин-сервер, база DEMO'),
                        ('data_version', '1'), ('forms_title', 'Формы сервера'),
                        ('next_key', '676010');

INSERT INTO users VALUES
  ('REG',    '1', 'YES', 'Регистратор',      1),
  ('IVANOV', '2', 'YES', 'Иванов Иван',      2),
  ('GUEST',  '3', 'NO',  'Гость без доступа', 3);

-- "N:" lines are commands opened at start; every one is followed by a
-- definition, which the client reads in the same pass.
INSERT INTO definitions VALUES
  ('REG', 1, 'F=F'), ('REG', 2, 'T=T'), ('REG', 3, 'N:R PLAN'), ('REG', 4, 'SALDO=BALANS'),
  ('IVANOV', 1, 'F=F'), ('IVANOV', 2, 'T=T'), ('IVANOV', 3, 'N:R KASSA'), ('IVANOV', 4, 'K=KASSA'),
  ('GUEST', 1, 'F=F');

-- A sub-account's parent is its code before the last ".".
INSERT INTO accounts VALUES
  ('01', 'Основные средства', 1, ''),
  ('10', 'Материалы', 1, ''),
  ('26', 'Общехозяйственные расходы', 1, ''),
  ('41', 'Товары', 1, ''),
  ('50', 'Касса', 1, ''),
  ('51', 'Расчетный счет', 1, ''),
  ('55', 'Специальные счета в банках (закрыт)', 0, ''),
  ('60', 'Расчеты с поставщиками и подрядчиками', 1, ''),
  ('60.1', 'Поставщик АО Поставщик', 1, '60'),
  ('60.2', 'Поставщик ООО Снабжение', 1, '60'),
  ('62', 'Расчеты с покупателями и заказчиками', 1, ''),
  ('70', 'Расчеты с персоналом по оплате труда', 1, ''),
  ('71', 'Расчеты с подотчетными лицами', 1, ''),
  ('80', 'Уставный капитал', 1, ''),
  ('90', 'Продажи', 1, ''),
  ('99', 'Прибыли и убытки', 1, '');

-- The lists a question or a field of an operation kind is answered from.
INSERT INTO catalog VALUES
  ('СКЛАД',  'Основной', 'Основной склад, ул. Заводская 1', 1),
  ('СКЛАД',  'Дальний',  'Дальний склад, пос. Лесной', 2),
  ('СКЛАД',  'Розница',  'Магазин на Садовой', 3),
  ('КЛИЕНТ', 'РОМАШКА',  'ООО Ромашка', 1),
  ('КЛИЕНТ', 'ВОСТОК',   'АО Восток-Торг', 2),
  ('КЛИЕНТ', 'ЛУЧ',      'ИП Лучников', 3),
  ('СОТР',   'ИВАНОВ',   'Иванов Иван Иванович, бухгалтер', 1),
  ('СОТР',   'ПЕТРОВ',   'Петров Петр Петрович, снабженец', 2),
  ('СОТР',   'СИДОРОВА', 'Сидорова Анна Сергеевна, кассир', 3),
  ('ТОВАР',  'Т001',     'Бумага офисная, пачка', 1),
  ('ТОВАР',  'Т002',     'Картридж лазерный', 2),
  ('ТОВАР',  'Т003',     'Стол письменный', 3),
  ('ТОВАР',  'Т004',     'Кресло офисное', 4),
  ('ТОВАР',  'Т005',     'Лампа настольная', 5),
  ('ТОВАР',  'Т006',     'Папка-регистратор', 6);

INSERT INTO tree VALUES
  ( 1, 0, 'root',     'План видов операций'),
  ( 2, 1, 'node',     'Касса'),
  ( 3, 2, 'node',     'Приход наличных'),
  ( 4, 3, 'amount',   ''),
  ( 5, 3, 'field',    'ДЕБЕТ·1·'),
  ( 6, 3, 'field',    'КРЕДИТ·2·'),
  ( 7, 3, 'hotkey',   'F2 ALT Приход наличных'),
  ( 8, 2, 'node',     'Расход наличных'),
  ( 9, 3, 'amount',   ''),
  (10, 3, 'field',    'ДЕБЕТ·1·'),
  (11, 3, 'field',    'КРЕДИТ·2·'),
  (12, 3, 'hotkey',   'F3 ALT Расход наличных'),
  (13, 2, 'question', '?3 Подотчетное лицо [СОТР]·R СОТР' || char(13) || '·S' || char(13) ||
                      '·Сотрудник, получающий деньги под отчет'),
  (14, 3, 'node',     'Выдача под отчет'),
  (15, 4, 'amount',   ''),
  (16, 4, 'field',    'ДЕБЕТ·1·'),
  (17, 4, 'field',    'КРЕДИТ·2·'),
  (18, 3, 'node',     'Возврат подотчетных сумм'),
  (19, 4, 'amount',   ''),
  (20, 4, 'field',    'ДЕБЕТ·1·'),
  (21, 4, 'field',    'КРЕДИТ·2·'),
  (22, 1, 'node',     'Банк'),
  (23, 2, 'node',     'Поступление на расчетный счет'),
  (24, 3, 'amount',   ''),
  (25, 3, 'field',    'ДЕБЕТ·1·'),
  (26, 3, 'field',    'КРЕДИТ·2·'),
  (27, 2, 'node',     'Оплата поставщику'),
  (28, 3, 'amount',   ''),
  (29, 3, 'field',    'ДЕБЕТ·1·'),
  (30, 3, 'field',    'КРЕДИТ·2·'),
  (31, 2, 'question', '?4 Покупатель [КЛИЕНТ]·R КЛИЕНТ' || char(13) || '·Кто платит за товар'),
  (32, 3, 'node',     'Оплата от покупателя'),
  (33, 4, 'amount',   ''),
  (34, 4, 'field',    'ДЕБЕТ·1·'),
  (35, 4, 'field',    'КРЕДИТ·2·'),
  (36, 4, 'hotkey',   'F4 ALT Оплата от покупателя'),
  (37, 1, 'node',     'Склад'),
  (38, 2, 'question', '?1 Склад получатель [СКЛАД]·R СКЛАД' || char(13) || '·N' || char(13) ||
                      '·Склад, на который приходит товар' || char(13) || '·Выберите склад до товара'),
  (39, 3, 'node',     'Поступление товара'),
  (40, 4, 'amount',   ''),
  (41, 4, 'field',    'ДЕБЕТ·1·'),
  (42, 4, 'field',    'КРЕДИТ·2·'),
  (43, 4, 'field',    'ТОВАР·3·MULTILINE'),
  (44, 3, 'node',     'Перемещение товара'),
  (45, 4, 'amount',   ''),
  (46, 4, 'noamount', ''),
  (47, 4, 'field',    'ТОВАР·1·'),
  (48, 4, 'field',    'КУДА·2·'),
  (49, 2, 'node',     'Списание материалов'),
  (50, 3, 'amount',   ''),
  (51, 3, 'field',    'ДЕБЕТ·1·'),
  (52, 3, 'field',    'КРЕДИТ·2·'),
  (53, 1, 'node',     'Зарплата'),
  (54, 2, 'node',     'Начисление зарплаты'),
  (55, 3, 'amount',   ''),
  (56, 3, 'field',    'ДЕБЕТ·1·'),
  (57, 3, 'field',    'КРЕДИТ·2·'),
  (58, 2, 'question', '?5 Сотрудник [СОТР]·R СОТР' || char(13) || '·Кому начисляется премия'),
  (59, 3, 'node',     'Премия сотруднику'),
  (60, 4, 'amount',   ''),
  (61, 4, 'field',    'ДЕБЕТ·1·'),
  (62, 4, 'field',    'КРЕДИТ·2·'),
  (63, 1, 'node',     'Прочие'),
  (64, 2, 'node',     'Ввод остатков'),
  (65, 3, 'amount',   ''),
  (66, 3, 'field',    'ДЕБЕТ·1·'),
  (67, 3, 'field',    'КРЕДИТ·2·'),
  (68, 3, 'hotkey',   'F9 ALT Ввод остатков'),
  (69, 2, 'null',     'NULL'),
  (70, 2, 'node',     'Заметка'),
  (71, 1, 'node',     '{'),
  (72, 1, 'node',     '}');

-- key, member of its group, month, day, position in the day, amount, whether
-- the kind has an amount, path, field values, comment, operator, stamp.
INSERT INTO operations VALUES
  ('ABAA-001', 0, 11,  3,  0, 100000.00, 1, 'Банк·Поступление на расчетный счет', '51·80',
   'Взнос в уставный капитал', 'REG', '0311093012'),
  ('ABAA-002', 0, 11,  5,  0,  20000.00, 1, 'Касса·Приход наличных', '50·51',
   'Снято с расчетного счета', 'REG', '0511101544'),
  ('ABAA-003', 0, 11, 12,  0,  35000.00, 1,
   'Склад··Склад получатель [СКЛАД]·Основной·Поступление товара', '41·60·Т003',
   '', 'IVANOV', '1211143005'),
  ('ABAA-004', 0, 11, 20,  0,  35000.00, 1, 'Банк·Оплата поставщику', '60·51',
   'Оплата по счету 17', 'REG', '2011120000'),
  ('ABAA-005', 0, 11, 28,  0,  18000.00, 1, 'Зарплата·Начисление зарплаты', '26·70',
   'Зарплата за ноябрь', 'IVANOV', '2811170510'),
  ('ABAA-006', 0, 12,  1, -1,  18000.00, 1, 'Касса·Расход наличных', '70·50',
   'Выплата зарплаты за ноябрь', 'REG', '0112091530'),
  ('ABAA-007', 0, 12,  3,  0,  54000.00, 1, 'Банк·Поступление на расчетный счет', '51·62',
   'Оплата от покупателя', 'IVANOV', '0312113000'),
  ('ABAA-008', 0, 12, 10,  0,   1250.50, 1, 'Касса·Приход наличных', '50·62',
   '', 'REG', '1012154510'),
  ('ABAA-009', 0, 12, 12,  1,   7300.00, 1,
   'Склад··Склад получатель [СКЛАД]·Дальний·Поступление товара', '41·60·Т001',
   'Накладная 112', 'IVANOV', '1212100000');

INSERT INTO forms VALUES
  ('PLAN',    'План счетов',                  'Основные формы',    1, 'plan',     ''),
  ('BALANS',  'Оборотно-сальдовая ведомость', 'Основные формы',    2, 'balance',  ''),
  ('KARTA',   'Карточка счета',               'Основные формы',    3, 'card',     ''),
  ('OBOROT',  'Обороты за месяц',             'Основные формы',    4, 'turnover', ''),
  ('OSTATKI', 'Остатки по счетам',            'Основные формы',    5, 'rests',    ''),
  ('KASSA',   'Кассовые операции',            'Основные формы',    6, 'text',
'Кассовые операции
N:F2:R KARTA·50·
N:F3:R OBOROT·1·
N:F5:R BALANS
N:F5:R PLAN
N:ENTER:E [n2 50]
N:C:R SPRAV
  50  Касса
N:F2:R KARTA·51·
N:ENTER:E [n2 51]
  51  Расчетный счет
N:F12:R SVOD
  F2 - карточка счета, F3 - обороты, F5 - ведомость и план, F12 - сводка'),
  ('SVOD',    'Сводка',                       'Основные формы',    7, 'text',
'Сводка по базе
N:AUTO:R BALANS
Ведомость открыта на соседней странице.
N:F2:R PLAN
Нажмите F2, чтобы открыть план счетов.'),
  ('SPRAV',   'Справка о базе',               'Справочные формы', 8, 'text',
'Справка о базе DEMO
Пользователи: REG, IVANOV, GUEST.
Рабочий год: 2026.
Формы с вопросами: KARTA, OBOROT, OSTATKI.'),
  ('DOLG',    'Дебиторы и кредиторы',         'Справочные формы', 9, 'text',
'Дебиторы и кредиторы на 01.12.2026
┌────────────────────┬──────────────┬──────────────┐
│ Контрагент         │   Дебет      │   Кредит     │
├────────────────────┼──────────────┼──────────────┤
│ ООО Ромашка        │     54000.00 │              │
│ АО Поставщик       │              │     42300.00 │
├────────────────────┼──────────────┼──────────────┤
│ Итого              │     54000.00 │     42300.00 │
└────────────────────┴──────────────┴──────────────┘'),
  ('KURS',    'Курсы валют',                  'Справочные формы', 10, 'text',
'Курсы валют
┌─────┬────────────┐
│ USD │    78.1200 │
│ EUR │    91.0500 │
│ CNY │    10.8300 │
└─────┴────────────┘'),
  ('OBPER',    'Обороты за период',           'Вопросы и поиск',   11, 'period',   ''),
  ('ANALIZ',   'Анализ счета',                'Вопросы и поиск',   12, 'analysis', ''),
  ('POISK',    'Поиск операций',              'Вопросы и поиск',   13, 'search',   ''),
  ('KOMANDY',  'Команды кнопок',              'Вопросы и поиск',   14, 'commands', ''),
  ('PROVERKA', 'Проверка базы',               'Вопросы и поиск',   15, 'check',    ''),
  ('ДЕБЕТ',    'Счет дебета',                 'Списки для ввода',  16, 'accounts', ''),
  ('КРЕДИТ',   'Счет кредита',                'Списки для ввода',  17, 'accounts', ''),
  ('ТОВАР',    'Товар',                       'Списки для ввода',  18, 'catalog',  'ТОВАР'),
  ('СКЛАД',    'Склад',                       'Списки для ввода',  19, 'catalog',  'СКЛАД'),
  ('КУДА',     'Склад назначения',            'Списки для ввода',  20, 'catalog',  'СКЛАД'),
  ('КЛИЕНТ',   'Покупатель',                  'Списки для ввода',  21, 'catalog',  'КЛИЕНТ'),
  ('СОТР',     'Сотрудник',                   'Списки для ввода',  22, 'catalog',  'СОТР');

-- A report that fills spreadsheet workbooks (looked up in the client's
-- workbook directory): two blocks for one workbook, a missing workbook, bad
-- lines, a begin line inside an open block, the older and the open formats.
INSERT INTO forms VALUES
  ('EXCELBAL', 'Баланс в книги Excel',        'Справочные формы', 30, 'text',
'Баланс для книг Excel
Книги БАЛАНС.XLSX, СТАРЫЙ.XLS и ИТОГИ.ODS берутся из каталога книг.
DDE EXCEL BEGIN C:\ОТЧЕТЫ\БАЛАНС.XLSX
3,2,54000.00
4,2,42300.00
DDE EXCEL END
DDE EXCEL BEGIN C:\ОТЧЕТЫ\НЕТ.XLSX
1,1,Этой книги нет
DDE EXCEL END
DDE EXCEL BEGIN C:\ОТЧЕТЫ\БАЛАНС.XLSX
7,1,Итого, по счетам
7,2,=B3-B4
x,2,неверный номер строки
строка без запятой
DDE EXCEL BEGIN C:\ОТЧЕТЫ\СТАРЫЙ.XLS
2,1,Старый формат
DDE EXCEL END
DDE EXCEL BEGIN C:\ОТЧЕТЫ\ИТОГИ.ODS
2,1,Открытый формат
DDE EXCEL END');

-- A form whose figures are only conditionally right: its last line carries
-- the marker the client reads (Latin "p" in two of its words), so the client
-- keeps its page stale and asks for it again.
INSERT INTO forms VALUES
  ('USLOVNO',  'Условная сводка',             'Справочные формы', 40, 'text',
'Сводка по неполным данным
Остатки посчитаны без операций текущего дня.
Фоpма веpна условно');
)sql";
}

} // namespace qdm::server
